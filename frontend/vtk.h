#pragma once
// The VTK export: realization 1 of G as K_Dis.vtk, a legacy VTK file
// (version 2.0, ASCII) holding a rectilinear grid with one value per cell.
// Nodes run from 0 to NX*DX (and so on), so cell (ix, iy, iz) lies between
// nodes ix and ix + 1 of each axis; values follow in iEle order, eight
// exponent fields ( 0.dddddd E+dd, 13 columns with the blank) to a line, each
// grid row starting on a line of its own. Lines end with CR LF. Counts are
// written in full, however wide.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vostik {

inline constexpr const char* VTK_FILE = "K_Dis.vtk";

// The whole text of K_Dis.vtk for `values` (NX*NY*NZ values in iEle order).
std::string vtk_text(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy,
                     float dz, const std::vector<double>& values);

// Reads realization 1 of G_Fields.out in `dir` (see read_g_fields) and writes
// K_Dis.vtk there, replacing an earlier one only once the new one is complete.
// Throws GFieldsError when the realization cannot be read (nothing is
// written) and std::runtime_error when the file cannot be written.
void VTK(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy, float dz,
         const std::filesystem::path& dir = ".");

}  // namespace vostik
