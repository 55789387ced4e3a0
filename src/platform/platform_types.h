#pragma once

namespace hs {

// Makes the engine's own components known to scene files, the driver and validation.
void registerPlatformTypes();

class Engine;
// Gives a new engine the services every run has (physics world, navigation).
void installPlatformServices(Engine& engine);

}  // namespace hs
