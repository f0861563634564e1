/*
 * Computes each centre as (i + 1 - 0.5) * size for zero-based i; a non-positive n gives an empty
 * vector.
 */
#include "frontend/cell_centres.h"

namespace vostik {

std::vector<float> cell_centres(std::int32_t n, float size) {
    std::vector<float> c(static_cast<std::size_t>(n > 0 ? n : 0));
    for (std::int32_t i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = (static_cast<float>(i + 1) - 0.5f) * size;
    return c;
}

}  // namespace vostik
