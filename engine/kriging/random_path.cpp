/*
 * Orders the cells of one realization for visiting. Each cell gets a key drawn from the reseeded
 * generator in cell-number order, and the keys of coarse-grid cells are lowered by their level. An
 * ascending sort that carries the cell numbers along then turns the keys into the path.
 */
#include "engine/kriging/random_path.h"

#include <algorithm>
#include <stdexcept>

#include "engine/kriging/sort_with_companions.h"

namespace vostik {

void SHIFT_COARSE_GRID_KEYS(const GRID_DEFINITION& grid, std::int32_t levels, double* keys) {
    for (std::int32_t level = 1; level <= levels; ++level) {
        const std::int32_t step = 4 * level;
        const std::int32_t nnx = std::max(grid.NX / step, 1);
        const std::int32_t nny = std::max(grid.NY / step, 1);
        const std::int32_t nnz = std::max(grid.NZ / step, 1);
        for (std::int32_t iz = 1; iz <= nnz; ++iz) {
            // An axis with a single coarse cell uses index 1 rather than step, so that short axes
            // still contribute a coarse row or layer.
            const std::int32_t jz = nnz > 1 ? step * iz : 1;
            for (std::int32_t iy = 1; iy <= nny; ++iy) {
                const std::int32_t jy = nny > 1 ? step * iy : 1;
                for (std::int32_t ix = 1; ix <= nnx; ++ix) {
                    const std::int32_t jx = nnx > 1 ? step * ix : 1;
                    // The shifts add up: with NX = 16, level 1 marks x = 4, 8, 12, 16 and level 2
                    // marks x = 8, 16, so cell 8 loses 3 and sorts ahead of cell 4.
                    keys[grid.cell_number(jx, jy, jz) - 1] -= static_cast<double>(level);
                }
            }
        }
    }
}

void BUILD_RANDOM_PATH(const GRID_DEFINITION& grid, std::int32_t levels,
                       std::int32_t realization_seed, MinstdGenerator& minstd,
                       std::span<double> keys, std::span<double> cells,
                       std::span<std::int32_t> path) {
    const std::int64_t n = std::max<std::int64_t>(grid.N, 0);
    const auto un = static_cast<std::size_t>(n);
    if (keys.size() < un || cells.size() < un || path.size() < un) {
        throw std::invalid_argument("BUILD_RANDOM_PATH: working arrays shorter than the grid");
    }
    // The reseed: state and remembered seed become the seed (1 included),
    // and one draw is discarded.
    minstd.MINSTD_SEED(realization_seed);
    (void)minstd.MINSTD_UNIFORM(0);
    for (std::size_t i = 0; i < un; ++i) {
        keys[i] = minstd.MINSTD_UNIFORM(0);
        cells[i] = static_cast<double>(i + 1);
    }
    SHIFT_COARSE_GRID_KEYS(grid, levels, keys.data());
    // The sort is skipped for zero or one cell, whose order is already final.
    if (n >= 2) SORT_WITH_COMPANIONS(1, n, keys.first(un), 1, cells.first(un));
    for (std::size_t k = 0; k < un; ++k) {
        const double c = cells[k];
        // The companions travel as doubles through the sort, so each one is checked to be a
        // whole-grid cell number before it is narrowed to an integer.
        if (!(c >= 1.0 && c <= static_cast<double>(n))) {
            throw std::logic_error("BUILD_RANDOM_PATH: cell number out of range");
        }
        path[k] = static_cast<std::int32_t>(c);
    }
}

}  // namespace vostik
