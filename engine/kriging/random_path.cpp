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
            const std::int32_t jz = nnz > 1 ? step * iz : 1;
            for (std::int32_t iy = 1; iy <= nny; ++iy) {
                const std::int32_t jy = nny > 1 ? step * iy : 1;
                for (std::int32_t ix = 1; ix <= nnx; ++ix) {
                    const std::int32_t jx = nnx > 1 ? step * ix : 1;
                    keys[grid.cell_number(jx, jy, jz) - 1] -= static_cast<double>(level);
                }
            }
        }
    }
}

std::vector<std::int32_t> BUILD_RANDOM_PATH(const GRID_DEFINITION& grid, std::int32_t levels,
                                            std::int32_t realization_seed, MinstdGenerator& minstd) {
    const std::int64_t n = std::max<std::int64_t>(grid.N, 0);
    std::vector<double> keys(static_cast<std::size_t>(n));
    std::vector<double> cells(static_cast<std::size_t>(n));
    // The reseed: state and remembered seed become the seed (1 included),
    // and one draw is discarded.
    minstd.MINSTD_SEED(realization_seed);
    (void)minstd.MINSTD_UNIFORM(0);
    for (std::int64_t i = 0; i < n; ++i) {
        keys[static_cast<std::size_t>(i)] = minstd.MINSTD_UNIFORM(0);
        cells[static_cast<std::size_t>(i)] = static_cast<double>(i + 1);
    }
    SHIFT_COARSE_GRID_KEYS(grid, levels, keys.data());
    if (n >= 2) SORT_WITH_COMPANIONS(1, n, keys, 1, cells);
    keys = {};
    std::vector<std::int32_t> path(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        const double c = cells[static_cast<std::size_t>(k)];
        if (!(c >= 1.0 && c <= static_cast<double>(n))) {
            throw std::logic_error("BUILD_RANDOM_PATH: cell number out of range");
        }
        path[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(c);
    }
    return path;
}

}  // namespace vostik
