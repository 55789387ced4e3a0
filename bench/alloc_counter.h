#pragma once

#include <cstdint>

namespace hs::bench {

// Calls of the global operator new (every form) since the program started. Only programs that
// link alloc_counter.cpp count; it replaces the global allocation functions.
uint64_t allocationCount();

}  // namespace hs::bench
