#pragma once

// The tween library's headers use fixed-width integers without including their header.
#include <tweeny/tweeny.h>
#include <cstdint>
