/*
 * Checks the texts of the experimental and theoretical variogram files byte for byte, with their
 * CRLF line ends and fixed header widths. It also checks that write_text_file lets a second write
 * replace the first, leaves no .part file, and throws a runtime_error naming the file when a
 * directory stands in the way.
 */
#include <gtest/gtest.h>

#include "frontend/variogram_files.h"
#include "tests/frontend/g_fields_fixture.h"

namespace vostik {
namespace {

// Class 2 has a count of 0 and gets no row, while row numbers keep the class index (1, then 3);
// -0.0 is written as 0.0000E+00.
TEST(VariogramFiles, ExpVgRowsSkipEmptyClasses) {
    ExperimentalVariogramResult v;
    v.NB_VAL = {1560, 0, 1234567890};
    v.V_LAG = {2.2360679775, 15.625, 53.0};
    v.V_EXP = {0.123456, 0.0, -0.0};
    const std::string expected =
        "   N      Lag        Exp_Var        NB_points\r\n"
        "    1  0.2236E+01  0.1235E+00        1560\r\n"
        "    3  0.5300E+02  0.0000E+00   1234567890\r\n";
    EXPECT_EQ(exp_vg_text(v), expected);
    EXPECT_EQ(std::string(EXP_VG_HEADER).size(), 45u);
}

// A negative value is written as -.5000E+00: the sign takes the place of the leading 0, so the
// field keeps the same width as the positive ones.
TEST(VariogramFiles, TheoVgRows) {
    const std::string text = theo_vg_text({0.2f, 0.6f}, {0.0393f, 1.5f}, {1.9607f, -0.5f});
    EXPECT_EQ(text,
              "   N      Lag       Theo_Var      Covar\r\n"
              "    1  0.2000E+00  0.3930E-01  0.1961E+01\r\n"
              "    2  0.6000E+00  0.1500E+01  -.5000E+00\r\n");
    EXPECT_EQ(std::string(THEO_VG_HEADER).size(), 39u);
}

TEST(VariogramFiles, WriteReplacesOnlyWhenComplete) {
    const auto dir = vostik_test::scratch_dir("variogram_files");
    const auto file = dir / "proj.Exp_Vg";
    write_text_file(file, "first\r\n");
    write_text_file(file, "second\r\n");
    EXPECT_EQ(vostik_test::read_file(file), "second\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "proj.Exp_Vg.part"));
    // A directory in the way: the error names the file, nothing is left behind.
    std::filesystem::create_directory(dir / "blocked");
    // Writing to a path that is a directory must throw; ADD_FAILURE marks the case where it
    // returns normally.
    try {
        write_text_file(dir / "blocked", "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("blocked could not be written"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked.part"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vostik
