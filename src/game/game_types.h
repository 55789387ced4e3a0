#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Makes every game component known to scene files, the driver and validation; a test may
// pass a registry of its own to see which types are the game's.
void registerGameTypes(TypeRegistry& types = TypeRegistry::shared());

}  // namespace hs
