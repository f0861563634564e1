/*
 * Tests reading a measurement file into a table with READ_MEASUREMENTS. The fixture writes the
 * given text into a temporary directory, reads it back and closes every open unit after each test.
 * The cases cover which lines become rows, the one row read when there are no measurements, the
 * error number, unit and message for each bad file or row, refusals of bad values, and a missing
 * file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/read_measurements.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::write_file;

namespace {

const std::string HEAD =
    "Title line\r\n"
    "2\r\n"
    "label\r\ny\r\nx\r\nz\r\nvalue\r\nvariance\r\n";

class Measurements : public ::testing::Test {
protected:
    void TearDown() override { fileio::CLOSE_ALL_FILES(); }
    // The file name goes in with a leading blank; the missing-file test expects the reported name
    // without it.
    std::vector<double> read(const std::string& content, std::int64_t R, std::int32_t nb) {
        write_file(dir.file("logconductivity.dat"), content);
        std::vector<double> table;
        READ_MEASUREMENTS(std::string(" ").append(dir.file("logconductivity.dat")), MEASUREMENT_ROW_WIDTH, R, table, nb);
        return table;
    }
    vostik_test::TempDir dir;
};

}  // namespace

// Comments anywhere, CR LF or LF, commas or blanks, extra values ignored,
// lines after the last row never read; columns y, x, z, value, variance.
TEST_F(Measurements, RowsIntoTheTable) {
    std::string content = "% comment before everything\n";
    content += HEAD;
    content +=
        "% names of the columns\n"
        "  1  10.0  20.0  0.5  -1.2  0.01\n"
        "% a comment between rows\r\n"
        "3, 11.0, 21.0, 1.5, 0.8, 0.02, 99\n"
        "  3  12.0  22.0  2.5  0.3  0.03 % a row followed by a percent sign is a comment\n"
        "  4  13.0  23.0  3.5  0.4  0.04\r\n"
        "this line is never read\n";
    // Three rows of five columns (the label is dropped) give 15 values; the 99 after the sixth
    // value is ignored.
    const auto t = read(content, 3, 3);
    ASSERT_EQ(t.size(), 15u);
    // Column after column, row index fastest.
    const std::vector<double> expected{10.0, 11.0, 13.0, 20.0, 21.0, 23.0, 0.5, 1.5, 3.5,
                                       -1.2, 0.8,  0.4,  0.01, 0.02, 0.04};
    // The 12.0 line is absent, so a line holding a percent sign anywhere is skipped whole.
    EXPECT_EQ(t, expected);
    // Unit 10 is the one the file is read on, and it is closed once the rows are in.
    EXPECT_FALSE(fileio::IS_OPEN(10));
}

TEST_F(Measurements, NoMeasurementsStillReadsOneRow) {
    // With nb 0 the variance -5.0 goes into the table, while -0.01 is refused below with nb 2.
    const auto t = read(HEAD + "  1  10.0  20.0  0.5  -1.2  -5.0\r\n", 1, 0);
    EXPECT_EQ(t, (std::vector<double>{10.0, 20.0, 0.5, -1.2, -5.0}));
}

TEST_F(Measurements, BadFilesAndRowsAreNamed) {
    struct Case {
        std::string content;
        // Errors 24 and 59 carry unit 10 when the file ends early and -5 for a bad row.
        int error;  // run-time error number, or 0 for a refusal
        int unit;
        std::string detail;
    } cases[] = {
        {"", 24, 10, "logconductivity.dat ends before its first measurement row: it needs 8 data lines"},
        {HEAD + "  1  10.0  20.0  0.5  -1.2  0.01\r\n", 24, 10, "logconductivity.dat ends before measurement row 2"},
        {HEAD + "  1  10.0  20.0  0.5  -1.2  0.01\r\n  2  1.0  2.0  0.5  -1.2\r\n  3 1 1 1 1 1\r\n", 24, -5,
         "logconductivity.dat, measurement row 2 (line 10): 5 of 6 values found"},
        {HEAD + "  1  10.0  20.0  0.5  -1.2  0.01\r\n  2  1.0  2.0  x.5  -1.2 0.1\r\n", 59, -5,
         "logconductivity.dat, measurement row 2 (line 10): value 4 \"x.5\" is not a number"},
        {HEAD + "  1.5  10.0  20.0  0.5  -1.2  0.01\r\n2 1 1 1 1 1\r\n", 64, -5, "measurement row 1 (line 9)"},
        {HEAD + "  1  10.0  20.0  0.5  -1.2 / \r\n2 1 1 1 1 1\r\n", 24, -5, "measurement row 1 (line 9): 5 of 6"},
        {HEAD + "  1  10.0  20.0  ,  -1.2, 0.1 \r\n2 1 1 1 1 1\r\n", 24, -5, "measurement row 1 (line 9): 5 of 6"},
        {HEAD + "  1  10.0  20.0  0.5  -1.2  0.01\r\n  2  1.0  2.0  0.5  -1.2  -0.01\r\n", 0, 0,
         "logconductivity.dat, measurement row 2 (line 10): the error variance is -0.01; it must be 0 or more"},
        {HEAD + "  1  10.0  20.0  0.5  NaN  0.01\r\n  2  1.0  2.0  0.5  -1.2  0.01\r\n", 0, 0,
         "measurement row 1 (line 9): the measured value is nan; a finite number is needed"},
    };
    // Each case reads two rows; a case that reads without failing is itself a failure.
    for (const auto& c : cases) {
        try {
            read(c.content, 2, 2);
            ADD_FAILURE() << c.detail;
        } catch (const fileio::RunTimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.detail;
            EXPECT_EQ(e.unit(), c.unit) << c.detail;
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
        } catch (const fileio::ProgramStop& s) {
            EXPECT_EQ(c.error, 0) << s.message();
            EXPECT_EQ(s.status(), INPUT_REFUSED_STATUS);
            EXPECT_NE(s.message().find(c.detail), std::string::npos) << s.message();
        }
        // Closes what a failed read left open, so each case starts with no unit open.
        fileio::CLOSE_ALL_FILES();
    }
}

TEST_F(Measurements, MissingFileIsErrorTwentyNine) {
    std::vector<double> table;
    try {
        READ_MEASUREMENTS(std::string(" ").append(dir.file("logconductivity.dat")), 6, 1, table, 0);
        FAIL();
    } catch (const fileio::RunTimeError& e) {
        EXPECT_EQ(e.number(), 29);
        EXPECT_EQ(e.unit(), 10);
        EXPECT_EQ(e.file(), dir.file("logconductivity.dat"));
    }
    // The failed open does not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("logconductivity.dat")));
}
