/*
 * Checks the VTK rectilinear-grid text that vtk_text builds and the VTK routine that writes
 * K_Dis.vtk from realization 1 of G_Fields.out. Node counts are cell counts plus one, coordinates
 * are index times cell size, and cell values go at most eight to a line. Each row of NX cells
 * starts a new line, and counts too wide for their column are written in full.
 */
#include <gtest/gtest.h>

#include "frontend/read_g_fields.h"
#include "frontend/vtk.h"
#include "tests/frontend/g_fields_fixture.h"

namespace vostik {
namespace {

// NX=2, NY=3, NZ=1 gives DIMENSIONS 3 4 2 and 6 cells; the y nodes are 0, 2.5, 5 and 7.5, and each
// row of two values is a line of its own.
TEST(Vtk, SmallGridByteForByte) {
    const std::string expected =
        "# vtk DataFile Version 2.0 \r\n"
        "K distribution \r\n"
        "ASCII \r\n"
        "DATASET RECTILINEAR_GRID \r\n"
        "DIMENSIONS       3      4      2\r\n"
        "X_COORDINATES       3 float\r\n"
        " 0.000000E+00 0.500000E+01 0.100000E+02\r\n"
        "Y_COORDINATES       4 float\r\n"
        " 0.000000E+00 0.250000E+01 0.500000E+01 0.750000E+01\r\n"
        "Z_COORDINATES       2 float\r\n"
        " 0.000000E+00 0.100000E+00\r\n"
        "CELL_DATA        6\r\n"
        "SCALARS K_Distri  float 1\r\n"
        "LOOKUP_TABLE default \r\n"
        " 0.100000E+01 -.250000E+01\r\n"
        " 0.314159E+01 0.000000E+00\r\n"
        " 0.123457E-04 -.100000E+03\r\n";
    EXPECT_EQ(vtk_text(2, 3, 1, 5.0f, 2.5f, 0.1f, {1.0, -2.5, 3.14159265, 0.0, 1.234567e-5, -100.0}),
              expected);
}

// For NX=8 there are 9 x nodes, so the ninth, 8.0, spills onto a second line, while a row of 8
// values fills exactly one line of 104 characters.
TEST(Vtk, RowsOfEightAndCountsInFull) {
    // NX = 8: the x nodes take two lines, each row of values exactly one.
    const std::string a = vtk_text(8, 1, 1, 1.0f, 1.0f, 1.0f, std::vector<double>(8, 0.5));
    EXPECT_NE(a.find("X_COORDINATES       9 float\r\n" + std::string(" 0.000000E+00") +
                     " 0.100000E+01 0.200000E+01 0.300000E+01 0.400000E+01 0.500000E+01"
                     " 0.600000E+01 0.700000E+01\r\n 0.800000E+01\r\n"),
              std::string::npos);
    // NX = 10: every row takes a line of 8 and a line of 2 values.
    const std::string b = vtk_text(10, 2, 1, 1.0f, 1.0f, 1.0f, std::vector<double>(20, 0.5));
    const std::string field = " 0.500000E+00";
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += field;
    EXPECT_TRUE(a.ends_with("LOOKUP_TABLE default \r\n" + eight + "\r\n"));
    EXPECT_TRUE(b.ends_with("LOOKUP_TABLE default \r\n" + eight + "\r\n" + field + field + "\r\n" +
                            eight + "\r\n" + field + field + "\r\n"));
    EXPECT_EQ(eight.size(), 104u);
    // A node count of a million does not fit 6 columns: written in full.
    const std::string c = vtk_text(999999, 1, 1, 1.0f, 1.0f, 1.0f, {});
    EXPECT_NE(c.find("DIMENSIONS  1000000      2      2\r\n"), std::string::npos);
    EXPECT_NE(c.find("CELL_DATA   999999\r\n"), std::string::npos);
}

// Without G_Fields.out, VTK throws GFieldsError and creates neither file; given two realizations,
// only the first (1.0, 2.0) appears in K_Dis.vtk.
TEST(Vtk, ExportsRealizationOneAndRefusesAMissingFile) {
    const auto dir = vostik_test::scratch_dir("vtk");
    EXPECT_THROW(VTK(2, 1, 1, 1.0f, 1.0f, 1.0f, dir), GFieldsError);
    EXPECT_FALSE(std::filesystem::exists(dir / "G_Fields.out"));
    EXPECT_FALSE(std::filesystem::exists(dir / "K_Dis.vtk"));
    vostik_test::write_g_fields(dir / "G_Fields.out", {{1.0, 2.0}, {3.0, 4.0}});
    VTK(2, 1, 1, 1.0f, 1.0f, 1.0f, dir);
    const std::string text = vostik_test::read_file(dir / "K_Dis.vtk");
    EXPECT_TRUE(text.ends_with("LOOKUP_TABLE default \r\n 0.100000E+01 0.200000E+01\r\n"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vostik
