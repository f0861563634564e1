/*
 * Writes Grid.out on a free file unit: it opens the file as text, writes the two header lines,
 * writes one line per cell with z in the outer loop and x in the inner loop, and then closes the
 * unit.
 */
#include "engine/grid_file.h"

#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

void WRITE_GRID_FILE(std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                     double DZ) {
    fileio::RoutineScope scope("WRITE_GRID_FILE", __FILE__);
    using fileio::WRITE_TEXT;
    const int unit = fileio::FREE_UNIT();
    fileio::TextFile& f = fileio::OPEN_TEXT_FILE(unit, "Grid.out");
    WRITE_TEXT(f).LITERAL("      iEle             x(iEle)             y(iEle)             z(iEle)");
    WRITE_TEXT(f).LITERAL(" --------- ------------------- ------------------- -------------------");
    // Counts cells across all three loops, so iEle runs from 1 to NX*NY*NZ with x varying fastest.
    // The count is 64-bit because that product can exceed the 32-bit range.
    std::int64_t cell = 0;
    for (std::int32_t iz = 1; iz <= NZ; ++iz) {
        // The z and y centres are computed once per layer and per row, not inside the inner loop.
        const double z = CELL_CENTRE(iz, DZ);
        for (std::int32_t iy = 1; iy <= NY; ++iy) {
            const double y = CELL_CENTRE(iy, DY);
            for (std::int32_t ix = 1; ix <= NX; ++ix) {
                WRITE_TEXT(f).INTEGER_FIELD(10, ++cell).EXPONENT_FIELD(20, 10, CELL_CENTRE(ix, DX))
                    .EXPONENT_FIELD(20, 10, y).EXPONENT_FIELD(20, 10, z);
            }
        }
    }
    fileio::CLOSE_FILE(unit);
}

}  // namespace vostik
