/*
 * Tests how an input file is read: the `ReadInput` fixture writes text to a temporary
 * `inputdata.dat`, passes it through `READ_INPUT_FILE` and returns the parsed parameters. The
 * tests check a well-formed ten-line file, comment and blank-line handling, column-bound fields,
 * the output-option rule, and how a single data line is cut, padded and fails at end of file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/read_input.h"
#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::TempDir;
using vostik_test::write_file;
using vostik_test::read_file;

namespace {

class ReadInput : public ::testing::Test {
protected:
    // Closing every file after each test keeps a unit left open by a failing read from carrying
    // into the next test.
    void TearDown() override { fileio::CLOSE_ALL_FILES(); }
    InputParameters read(const std::string& content) {
        write_file(dir.file("inputdata.dat"), content);
        InputParameters p;
        READ_INPUT_FILE(p, dir.file("inputdata.dat"));
        return p;
    }
    TempDir dir;
};

// Lines end in CR LF, and fields stand right-aligned in ten-character columns.
const char* const TEN_LINES =
    "        50        40         3\r\n"
    "     1.000     2.000     0.500\r\n"
    "         2\r\n"
    "         5\r\n"
    "     1.000     0.010     0.500\r\n"
    "     8.000     4.000     1.000     0.100\r\n"
    "    30.000     0.000   -10.000\r\n"
    "        20               31415\r\n"
    "         1     1.500\r\n"
    "         1         0         1         1\r\n";

}  // namespace

TEST_F(ReadInput, TheTenDataLines) {
    const InputParameters p = read(TEN_LINES);
    EXPECT_EQ(p.NX, 50);
    EXPECT_EQ(p.NY, 40);
    EXPECT_EQ(p.NZ, 3);
    EXPECT_EQ(p.DY, 2.0);
    EXPECT_EQ(p.DZ, 0.5);
    EXPECT_EQ(p.NB_MEAS, 2);
    EXPECT_EQ(p.COV_TYPE, 5);
    EXPECT_EQ(p.NUGGET, 0.01);
    EXPECT_EQ(p.a1, 8.0);
    EXPECT_EQ(p.a1_lower, 0.1);
    EXPECT_EQ(p.theta_3, -10.0);
    EXPECT_EQ(p.NMC, 20);
    EXPECT_EQ(p.seed, 31415);
    EXPECT_EQ(p.Y_SCHEME, 1);
    EXPECT_EQ(p.alpha, 1.5);
    EXPECT_EQ(p.OUTPUT_OPTIONS, (std::array<std::int32_t, 4>{1, 0, 1, 1}));
    // Reading the whole file leaves the input unit closed.
    EXPECT_FALSE(fileio::IS_OPEN(INPUT_UNIT));
}

// Comment lines anywhere, a "%" anywhere in the first 132 columns; an empty
// line is a data line of zeros; fields must stand in their columns.
TEST_F(ReadInput, CommentsBlankLinesAndColumns) {
    std::string content = "% head\r\n1 2 3\r\n   % a comment after blanks\r\n\r\n";
    content += "        42 %  a number followed by a percent sign is a comment\r\n";
    content += "        20\r\n";                                       // NB_MEAS
    content += std::string(140, ' ') + "%\r\n";                        // COV_TYPE 0: % beyond 132
    content += "     0.125       125\r\n";                             // SILL, NUGGET
    content += "\r\n\r\n";                                             // a1 line, angles
    content += "        20                  -1\r\n\r\n";               // NMC, seed; Y line
    content += "         0         2         0         0\r\n% trailing comment\r\n";
    const InputParameters p = read(content);
    // `1 2 3` lies entirely within the first ten columns, so its blanks are dropped to give `NX`
    // 123, and `NY` and `NZ` read as 0.
    EXPECT_EQ(p.NX, 123);
    EXPECT_EQ(p.NY, 0);
    EXPECT_EQ(p.DX, 0.0);  // the empty line
    EXPECT_EQ(p.NB_MEAS, 20);
    EXPECT_EQ(p.COV_TYPE, 0);
    EXPECT_EQ(p.SILL, 0.125);
    EXPECT_EQ(p.NUGGET, 125.0);
    EXPECT_EQ(p.seed, -1);
    EXPECT_EQ(p.OUTPUT_OPTIONS, (std::array<std::int32_t, 4>{2, 2, 0, 0}));
}

// In these cases, a zero first option takes the larger of the second and third options, and a
// negative first option is left alone.
TEST(OutputOptionRule, Table) {
    struct Case {
        std::array<std::int32_t, 4> in, out;
    } cases[] = {
        {{0, 2, 1, 1}, {2, 2, 1, 1}}, {{0, 0, 1, 1}, {1, 0, 1, 1}}, {{0, -1, 2, 0}, {2, -1, 2, 0}},
        {{-1, 2, 1, 1}, {-1, 2, 1, 1}}, {{0, 0, 0, 1}, {0, 0, 0, 1}}, {{0, 3, 1, 0}, {3, 3, 1, 0}},
    };
    for (auto c : cases) {
        APPLY_OUTPUT_OPTION_RULE(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST_F(ReadInput, DataLineIsCutAndPadded) {
    write_file(dir.file("d.dat"), "%c\r\nshort\r\n" + std::string(140, 'x') + "\r\n");
    fileio::TextFile& f = fileio::OPEN_TEXT_FILE(10, dir.file("d.dat"), fileio::FileStatus::OLD);
    // The leading comment line is skipped but still counted, so two records are read, and `short`
    // is padded with spaces to 132 columns.
    const std::string a = READ_DATA_LINE(f);
    EXPECT_EQ(a, "short" + std::string(127, ' '));
    EXPECT_EQ(f.records_read(), 2);
    // A line of 140 characters is cut to its first 132.
    EXPECT_EQ(READ_DATA_LINE(f), std::string(132, 'x'));
    // With no data line left, the read must throw `RunTimeError` with number 24 on unit 10.
    try {
        READ_DATA_LINE(f);
        FAIL();
    } catch (const fileio::RunTimeError& e) {
        EXPECT_EQ(e.number(), 24);
        EXPECT_EQ(e.unit(), 10);
    }
}
