#pragma once

namespace hs {

// Makes the engine's own components known to scene files, the driver and validation.
void registerPlatformTypes();

}  // namespace hs
