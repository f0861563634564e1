#pragma once
// The random path of a realization: every cell once, cells of the coarse
// grids first (the coarsest first), each group in random order.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/random/minstd.h"
#include "engine/kriging/sgs_records.h"

namespace vostik {

// Lowers the key of every cell of the coarse grid of level L (step 4L along
// each axis; an axis too short for two coarse cells uses index 1) by L, for
// L = 1 .. levels. keys: N doubles in iEle order.
void SHIFT_COARSE_GRID_KEYS(const GRID_DEFINITION& grid, std::int32_t levels, double* keys);

// The cell numbers (from 1) in visiting order, into path (N of them).
// Reseeds `minstd` with the realization's seed (state and remembered seed
// become the seed, 1 included) and takes one discarded draw, draws one key
// per cell in iEle order, shifts the coarse-grid keys and sorts the keys
// ascending with the cell numbers as companion. keys and cells are the
// sort's working arrays (N doubles each).
void BUILD_RANDOM_PATH(const GRID_DEFINITION& grid, std::int32_t levels,
                       std::int32_t realization_seed, MinstdGenerator& minstd,
                       std::span<double> keys, std::span<double> cells,
                       std::span<std::int32_t> path);

}  // namespace vostik
