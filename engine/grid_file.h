#pragma once
// Grid.out: the centre of every cell in iEle order (x fastest, then y, then
// z). Two header lines, then one 70-character line per cell: iEle in 10
// columns and the centre's x, y and z, each in an exponent field of 20
// columns with 10 digits. The centre of cell (ix, iy, iz) is
// ((ix - 1 + 0.5)*DX, (iy - 1 + 0.5)*DY, (iz - 1 + 0.5)*DZ).
#include <cstdint>

namespace vostik {

void WRITE_GRID_FILE(std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                     double DZ);

// The centre coordinate of cell index (1-based) along an axis of cell size d.
inline double CELL_CENTRE(std::int32_t index, double d) {
    return (static_cast<double>(index - 1) + 0.5) * d;
}

}  // namespace vostik
