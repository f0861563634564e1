#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>

#include "frontend/read_g_fields.h"
#include "tests/frontend/g_fields_fixture.h"

namespace vostik {
namespace {

using vostik_test::scratch_dir;
using vostik_test::write_g_fields;

class ReadGFields : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratch_dir("read_g_fields"); file_ = dir_ / "G_Fields.out"; }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string error_of(std::int32_t nx, std::int32_t ny, std::int32_t nz, std::int32_t r) {
        try {
            read_g_fields(file_, nx, ny, nz, r);
        } catch (const GFieldsError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir_, file_;
};

TEST_F(ReadGFields, ReadsTheRequestedRealization) {
    const std::vector<std::vector<double>> fields = {
        {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {-1.5, 0.25, 1e-30, 7.0, 8.0, -9.0}, {0, 0, 0, 0, 0, 1}};
    write_g_fields(file_, fields);
    for (std::int32_t r = 1; r <= 3; ++r)
        EXPECT_EQ(read_g_fields(file_, 3, 2, 1, r), fields[static_cast<std::size_t>(r - 1)]) << r;
    EXPECT_EQ(read_g_fields(file_, 1, 3, 2, 2), fields[1]);  // NZ > 1: all layers in iEle order
}

TEST_F(ReadGFields, FreeFormatLines) {
    // Tabs, commas, a D exponent, LF line ends and text after the third value.
    std::ofstream(file_, std::ios::binary) << "h1\nh2\n1,1, 0.5D+01\n1\t2\t-2.5E-1 extra\n";
    EXPECT_EQ(read_g_fields(file_, 2, 1, 1, 1), (std::vector<double>{5.0, -0.25}));
}

TEST_F(ReadGFields, ExponentsOfThreeDigitsWithoutTheLetter) {
    // The realization file writes an exponent of 100 to 999 in magnitude as
    // its sign and three digits, without the E; such values read back (those
    // of large magnitude are read too, and refused: see FaultyFilesAreRefused).
    const std::vector<std::vector<double>> fields = {{1.5e-120, -2.5e-150, 1.0e-99, 3.0}};
    write_g_fields(file_, fields);
    const std::string written = vostik_test::g_fields_line(1, 1, 1.5e-120);
    EXPECT_NE(written.find("-119"), std::string::npos) << written;
    EXPECT_EQ(written.find('E'), std::string::npos) << written;
    const std::vector<double> got = read_g_fields(file_, 4, 1, 1, 1);
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], fields[0][i]) << i;
    // The same form with a one- or two-digit exponent.
    std::ofstream(file_, std::ios::binary) << "h1\nh2\n1 1 0.25+1\n1 2 -.5-02\n";
    EXPECT_EQ(read_g_fields(file_, 2, 1, 1, 1), (std::vector<double>{2.5, -0.005}));
}

TEST_F(ReadGFields, MissingFileIsReportedAndNotCreated) {
    const std::string e = error_of(2, 2, 1, 1);
    EXPECT_NE(e.find("G_Fields.out not found"), std::string::npos) << e;
    EXPECT_NE(e.find("option 1"), std::string::npos) << e;
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(ReadGFields, FaultyFilesAreRefused) {
    struct Case {
        std::string content;
        std::int32_t nx, r;
        std::string says;
    };
    const std::string h = vostik_test::g_fields_header();
    const auto line = vostik_test::g_fields_line;
    const Case cases[] = {
        {"", 2, 1, "ends after line 0"},
        {h + line(1, 1, 1.0), 2, 1, "ends after line 3: realization 1 of a grid of 2 cells needs lines 3 to 4"},
        {h + line(1, 1, 1.0) + line(1, 2, 2.0), 2, 2, "ends after line 4"},
        {h + line(1, 1, 1.0) + line(1, 3, 2.0), 2, 1, "line 4: realization 1, cell 3 where realization 1, cell 2"},
        {h + line(1, 1, 1.0) + line(1, 2, 2.0) + line(1, 3, 3.0) + line(1, 4, 4.0), 2, 2,
         "line 5: realization 1, cell 3 where realization 2, cell 1"},
        {h + line(1, 1, 1.0) + line(1, 2, 2.0) + line(1, 3, 3.0), 2, 1,
         "continues with cell 3, but the grid has 2 cells"},
        {h + line(1, 1, 1.0) + "         1         2    x.5\r\n", 2, 1, "line 4: expected a realization number"},
        // The file layer's account of the value follows on the next line.
        {h + line(1, 1, 1.0) + "         1         2    x.5\r\n", 2, 1, "\nvalue 3 \"x.5\" is not a number."},
        {h + line(1, 1, 1.0) + "         1         2\r\n", 2, 1, "line 4: expected"},
        {h + line(1, 1, 1.0) + "         1         2\r\n", 2, 1, "\n2 of 3 values found."},
        {h + line(1, 1, 1.0) + "         1       2.5  1.0\r\n", 2, 1, "line 4: expected"},
        {h + line(1, 1, 1.0) + "         1,,  1.0\r\n", 2, 1, "\n2 of 3 values given."},
        // A value the generator wrote as NaN or Infinity is no value of a map.
        {h + line(1, 1, 1.0) + "         1         2                           NaN\r\n", 2, 1,
         "line 4: expected a realization number, a cell number and a value, found"},
        {h + line(1, 1, 1.0) + "         1         2                      Infinity\r\n", 2, 1,
         "value 3 \"Infinity\" is not a number"},
        // Values whose squared differences are no single-precision numbers:
        // the variogram would hold infinities, the map no levels.
        {h + line(1, 1, 1e308), 1, 1,
         "G_Fields.out, line 3: the value 1e+308 is beyond what the variogram, the map and the VTK file take: at "
         "most 1e+19 in magnitude"},
        {h + line(1, 1, 1.0) + line(1, 2, -2.5e150), 2, 1, "line 4: the value -2.5e+150 is beyond"},
        {h + line(1, 1, 1.0) + line(1, 2, -1.0000001e19), 2, 1, "line 4: the value -1.0000001e+19 is beyond"},
        {h + line(1, 1, 1e19) + line(1, 2, -1e19), 2, 1, ""},
    };
    for (const Case& c : cases) {
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.content;
        const std::string e = error_of(c.nx, 1, 1, c.r);
        if (c.says.empty()) {
            EXPECT_EQ(e, "");
        } else {
            EXPECT_NE(e.find(c.says), std::string::npos) << "got: " << e;
        }
    }
}

TEST_F(ReadGFields, AnotherGridOrFewerRealizationsAreSaidInTheUsersWordsFirst) {
    const auto cells = [](std::size_t n) { return std::vector<double>(n, 0.5); };
    const std::string run_again = " Run the generator for this project.\n";
    struct Case {
        std::vector<std::vector<double>> file;
        std::int32_t nx, ny, r;
        std::string says;
    };
    const Case cases[] = {
        // A smaller grid's file: it ends early.
        {{cells(900)}, 40, 40, 1,
         "G_Fields.out holds realizations of 900 cells, but the project's grid of 40 x 40 x 1 has 1600 cells: the "
         "file was not written for this grid." + run_again + "G_Fields.out ends after line 902: realization 1 of a "
         "grid of 1600 cells needs lines 3 to 1602."},
        // A larger grid's file: its realization goes on.
        {{cells(1600), cells(1600)}, 30, 30, 1,
         "G_Fields.out holds realizations of 1600 cells, but the project's grid of 30 x 30 x 1 has 900 cells: the "
         "file was not written for this grid." + run_again + "G_Fields.out, line 903: realization 1 continues with "
         "cell 901, but the grid has 900 cells."},
        {{cells(1600), cells(1600)}, 30, 30, 2,
         "G_Fields.out holds realizations of 1600 cells, but the project's grid of 30 x 30 x 1 has 900 cells"},
        // Fewer realizations than asked for.
        {{cells(1600), cells(1600)}, 40, 40, 3,
         "G_Fields.out holds 2 realizations of the project's 40 x 40 x 1 cells; realization 3 is not in it." +
             run_again + "G_Fields.out ends after line 3202"},
        // A grid far beyond the file: refused by the file's size, before any
        // memory is asked for its 2147395600 values.
        {{cells(900)}, 46340, 46340, 1,
         "G_Fields.out holds realizations of 900 cells, but the project's grid of 46340 x 46340 x 1 has "
         "2147395600 cells: the file was not written for this grid." + run_again + "G_Fields.out ends after line "
         "902: realization 1 of a grid of 2147395600 cells needs lines 3 to 2147395602."},
        {{}, 2, 2, 1, "G_Fields.out holds no realization." + run_again + "G_Fields.out ends after line 2"},
    };
    for (const Case& c : cases) {
        write_g_fields(file_, c.file);
        const std::string e = error_of(c.nx, c.ny, 1, c.r);
        EXPECT_EQ(e.substr(0, c.says.size()), c.says);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ReadGFields, MemoryThatCannotBeHadIsAMessage) {
    // A file as large as 46340 x 46340 lines of 6 bytes (sparse: it takes no
    // room on the disk) under an address space of 6 GB: the 17 GB of values
    // cannot be had.
    write_g_fields(file_, {});
    std::filesystem::resize_file(file_, 6ull * 46340 * 46340 + 104);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    const rlimit limited{6ull << 30, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    const std::string e = error_of(46340, 46340, 1, 1);
    setrlimit(RLIMIT_AS, &before);
    EXPECT_EQ(e, "Not enough memory to read realization 1 of G_Fields.out: its 2147395600 cells need 17.2 GB. "
                 "Free some memory, or choose a smaller grid.");
}
#endif

TEST_F(ReadGFields, SmallerGridOfTheSameFileIsNotAccepted) {
    // A file of realization 1 with 6 cells read for a 2x2 grid: cell 5 follows.
    write_g_fields(file_, {{1, 2, 3, 4, 5, 6}});
    EXPECT_NE(error_of(2, 2, 1, 1).find("larger grid"), std::string::npos);
    // ... but the whole grid and its realization boundary are fine.
    EXPECT_EQ(error_of(3, 2, 1, 1), "");
}

TEST_F(ReadGFields, ArgumentsOutOfRange) {
    write_g_fields(file_, {{1.0}});
    EXPECT_NE(error_of(0, 1, 1, 1).find("no cells"), std::string::npos);
    EXPECT_NE(error_of(1, 1, 1, 0).find("count from 1"), std::string::npos);
    EXPECT_NE(error_of(65536, 65536, 1, 1).find("more than"), std::string::npos);
}

}  // namespace
}  // namespace vostik
