#pragma once
// The cell of a coordinate along one grid axis.
#include <cstdint>

namespace vostik {

// n: cells along the axis; origin: centre of the axis's first cell; size: cell
// size. index = trunc((x - origin)/size + 1.5) in single precision, clamped to
// 1..n; inside says whether no clamping was needed. The truncation is range
// checked: values beyond the 32-bit range and not-a-number clamp to cell 1
// (below or undefined) or cell n (above) instead of converting out of range.
void CELL_INDEX(std::int32_t n, float origin, float size, float x, std::int32_t& index,
                bool& inside);

}  // namespace vostik
