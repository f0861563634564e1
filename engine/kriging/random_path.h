#pragma once
// The random path of a realization: every cell once, cells of the coarse
// grids first (the coarsest first), each group in random order.
#include <cstdint>
#include <vector>

#include "engine/random/minstd.h"
#include "engine/kriging/sgs_records.h"

namespace vostik {

// Lowers the key of every cell of the coarse grid of level L (step 4L along
// each axis; an axis too short for two coarse cells uses index 1) by L, for
// L = 1 .. levels. keys: N doubles in iEle order.
void SHIFT_COARSE_GRID_KEYS(const GRID_DEFINITION& grid, std::int32_t levels, double* keys);

// The cell numbers (from 1) in visiting order. Reseeds `minstd` with
// MINSTD_SEED(realization_seed) (a seed of 1 too) and discards one
// MINSTD_UNIFORM(0) draw, draws one key per cell in iEle order, shifts the
// coarse-grid keys and sorts the keys ascending with the cell numbers as
// companion.
std::vector<std::int32_t> BUILD_RANDOM_PATH(const GRID_DEFINITION& grid, std::int32_t levels,
                                            std::int32_t realization_seed, MinstdGenerator& minstd);

}  // namespace vostik
