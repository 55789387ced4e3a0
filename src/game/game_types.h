#pragma once

namespace hs {

// Makes every game component known to scene files, the driver and validation.
void registerGameTypes();

}  // namespace hs
