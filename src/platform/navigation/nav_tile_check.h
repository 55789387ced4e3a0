#pragma once

#include <cstddef>
#include <string>

namespace hs::navcache {

// Detour reads tile data as it finds it: a count that disagrees with the data's length, or an
// index past the end of its array, makes it read or write outside the tile. Tile data from
// anywhere but this process's own build is checked here first. Empty if the data is a sound
// single tile of the kind this game builds; otherwise what is wrong with it.
std::string tileDataProblem(const unsigned char* data, size_t size);

}  // namespace hs::navcache
