#pragma once
// SOLVE_PACKED_SYSTEM lives with the packed elimination it drives.
#include "engine/packed_elimination.h"
