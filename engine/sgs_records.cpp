#include "engine/sgs_records.h"

namespace vostik {

void CELL_INDEX(std::int32_t n, float origin, float size, float x, std::int32_t& index,
                bool& inside) {
    const float a = ((x - origin) / size) + 1.5f;
    // trunc(a) <= 0 exactly when a < 1; trunc(a) > n exactly when a >= n + 1
    // (compared in double, where n + 1 is exact). Not-a-number fails both
    // tests of the middle case and is taken as below the grid.
    const double ad = static_cast<double>(a);
    if (!(ad >= 1.0)) {
        index = 1;
        inside = false;
    } else if (ad >= static_cast<double>(n) + 1.0) {
        index = n;
        inside = false;
    } else {
        index = static_cast<std::int32_t>(a);
        inside = true;
    }
}

}  // namespace vostik
