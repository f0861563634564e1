// Writes K_Dis.vtk from realization 1 of G_Fields.out, and the "Paraview"
// button that asks for it.
#include "frontend/vtk.h"

#include <new>
#include <stdexcept>
#include <string>

#include "frontend/field_text.h"
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/run_in_view.h"
#include "frontend/shared_state.h"
#include "frontend/variogram_files.h"

namespace vostik {

namespace {

// Appends one blank and the value in 12 columns with 6 digits.
void append_field(std::string& s, double v) {
    // With the blank each field takes 13 columns.
    s += ' ';
    s += exponent_text(v, 12, 6);
}

// Nodes 0, size, 2*size, ... (n + 1 of them) in lines of eight fields.
void append_nodes(std::string& s, std::int32_t n, float size) {
    // Node i is i * size in double: n = 3 and size 2.5 give 0, 2.5, 5 and 7.5. A line ends after
    // every eighth node and after the last, so n = 8 gives eight nodes, then one.
    const double d = static_cast<double>(size);
    for (std::int64_t i = 0; i <= n; ++i) {
        append_field(s, static_cast<double>(i) * d);
        if ((i + 1) % 8 == 0 || i == n) s += "\r\n";
    }
}

}  // namespace

std::string vtk_text(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy,
                     float dz, const std::vector<double>& values) {
    // Widened to 64 bits so that NX + 1 and NX * NY * NZ cannot overflow 32-bit arithmetic.
    const std::int64_t NX = nx, NY = ny, NZ = nz;
    std::string s;
    // About 14 characters per value (13-column field plus a share of line ends), and 1024 more for
    // the header and node lists; this only sets the capacity.
    s.reserve(static_cast<std::size_t>(values.size()) * 14 + 1024);
    s += "# vtk DataFile Version 2.0 \r\n";
    s += "K distribution \r\n";
    s += "ASCII \r\n";
    s += "DATASET RECTILINEAR_GRID \r\n";
    s += "DIMENSIONS  " + integer_text(NX + 1, 6) + " " + integer_text(NY + 1, 6) + " " +
         integer_text(NZ + 1, 6) + "\r\n";
    s += "X_COORDINATES" + integer_text(NX + 1, 8) + " float\r\n";
    append_nodes(s, nx, dx);
    s += "Y_COORDINATES" + integer_text(NY + 1, 8) + " float\r\n";
    append_nodes(s, ny, dy);
    s += "Z_COORDINATES" + integer_text(NZ + 1, 8) + " float\r\n";
    append_nodes(s, nz, dz);
    s += "CELL_DATA " + integer_text(NX * NY * NZ, 8) + "\r\n";
    s += "SCALARS K_Distri  float 1\r\n";
    s += "LOOKUP_TABLE default \r\n";
    // l walks the values in iEle order with ix fastest; if values is shorter than the grid, the
    // remaining cells are written as 0.
    std::size_t l = 0;
    for (std::int64_t iz = 0; iz < NZ; ++iz)
        for (std::int64_t iy = 0; iy < NY; ++iy)
            for (std::int64_t ix = 0; ix < NX; ++ix, ++l) {
                append_field(s, l < values.size() ? values[l] : 0.0);
                // A line ends after every eighth value and at the end of each x row: NX = 10 gives
                // lines of 8 and 2.
                if ((ix + 1) % 8 == 0 || ix + 1 == NX) s += "\r\n";
            }
    return s;
}

void VTK(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy, float dz,
         const std::filesystem::path& dir) {
    // The whole realization is read before the write starts, so a read failure throws while no
    // file has been touched.
    const std::vector<double> values = read_g_fields(dir / G_FIELDS_FILE, nx, ny, nz, 1);
    write_text_file(dir / VTK_FILE, vtk_text(nx, ny, nz, dx, dy, dz, values));
}

// Uses the grid of MYGLOB and the current directory; every failure is reported in a warning
// instead of propagating.
void RUN_PARA() {
    // Only the realizations of this project's last run, which succeeded.
    if (!may_read_realizations("K_Dis.vtk not written.")) return;
    try {
        VTK(MYGLOB::NX, MYGLOB::NY, MYGLOB::NZ, MYGLOB::DX, MYGLOB::DY, MYGLOB::DZ);
    } catch (const GFieldsError& e) {
        kit::show_warning(std::string(e.what()) + "\nK_Dis.vtk not written.");
        return;
    } catch (const std::runtime_error& e) {
        kit::show_warning(e.what());
        return;
    } catch (const std::bad_alloc&) {
        kit::show_warning("Not enough memory for the VTK file of " + std::to_string(MYGLOB::NX) + " x " +
                          std::to_string(MYGLOB::NY) + " x " + std::to_string(MYGLOB::NZ) +
                          " cells: free some memory, or choose a smaller grid.\nK_Dis.vtk not written.");
        return;
    }
    // Reached only when VTK threw nothing.
    kit::dwgmsg("Paraview file K_Dis.vtk saved !");
}

}  // namespace vostik
