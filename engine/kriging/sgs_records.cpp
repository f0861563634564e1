#include "engine/kriging/sgs_records.h"

#include <limits>
#include <stdexcept>

namespace vostik {

GRID_DEFINITION grid_definition(std::int32_t NX, std::int32_t NY, std::int32_t NZ, float DX,
                                float DY, float DZ) {
    const std::int64_t nxy = static_cast<std::int64_t>(NX) * NY;
    const std::int64_t n = nxy * NZ;
    if (NX < 0 || NY < 0 || NZ < 0 || n > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("CONFIGURE_AND_SIMULATE: grid size outside the 32-bit cell count");
    }
    GRID_DEFINITION grid;
    grid.x0 = DX * 0.5f;
    grid.y0 = DY * 0.5f;
    grid.z0 = DZ * 0.5f;
    grid.NX = NX;
    grid.NY = NY;
    grid.NZ = NZ;
    grid.DX = DX;
    grid.DY = DY;
    grid.DZ = DZ;
    grid.NXY = static_cast<std::int32_t>(nxy);
    grid.N = static_cast<std::int32_t>(n);
    return grid;
}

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
