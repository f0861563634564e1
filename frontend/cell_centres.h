#pragma once
#include <cstdint>
#include <vector>

namespace vostik {

// The centres (i - 1/2)*size of cells i = 1..n along one axis, in single
// precision, as the map and the experimental variogram place the cells.
std::vector<float> cell_centres(std::int32_t n, float size);

}  // namespace vostik
