#pragma once
// UNPACK_SYMMETRIC lives with the rest of the packed-matrix routines.
#include "engine/packed_elimination.h"
