#include <gtest/gtest.h>

#include "engine/outputs/fixed_width_lines.h"
#include "fileio/field_format.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::InTempDir;

// Records rendered in batches give the bytes of one statement per record,
// across several batches.
TEST(FixedWidthLines, SameBytesAsOneStatementPerRecord) {
    InTempDir wd;
    const std::int64_t count = 50000;  // more than two batches of 50-character lines
    auto value = [](std::int64_t r) { return (static_cast<double>(r) - 20000.5) * 1.0e-3; };
    fileio::TextFile& a = fileio::OPEN_TEXT_FILE(10, "batched.txt");
    fileio::WRITE_TEXT(a).LITERAL("header");
    WRITE_FIXED_WIDTH_LINES(a, count, 50, [&](std::int64_t r, char* out) {
        fileio::FORMAT_INTEGER_FIELD(out, 10, r / 7 + 1);
        fileio::FORMAT_INTEGER_FIELD(out + 10, 10, r % 7 + 1);
        return fileio::FORMAT_EXPONENT_FIELD(out + 20, 30, 20, value(r));
    });
    fileio::TextFile& b = fileio::OPEN_TEXT_FILE(11, "statements.txt");
    fileio::WRITE_TEXT(b).LITERAL("header");
    for (std::int64_t r = 0; r < count; ++r)
        fileio::WRITE_TEXT(b).INTEGER_FIELD(10, r / 7 + 1).INTEGER_FIELD(10, r % 7 + 1).EXPONENT_FIELD(30, 20, value(r));
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.size("batched.txt"), 8u + 52u * count);
    EXPECT_TRUE(wd.read("batched.txt") == wd.read("statements.txt"));
}

// A field that does not fit is reported as error 63 and the writing goes on.
TEST(FixedWidthLines, OverflowIsReportedAndWritingGoesOn) {
    InTempDir wd;
    fileio::TextFile& f = fileio::OPEN_TEXT_FILE(10, "narrow.txt");
    testing::internal::CaptureStderr();
    WRITE_FIXED_WIDTH_LINES(f, 3, 4, [](std::int64_t r, char* out) {
        return fileio::FORMAT_INTEGER_FIELD(out, 4, r == 1 ? 123456 : r);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.read("narrow.txt"), "   0\r\n****\r\n   2\r\n");
    EXPECT_EQ(err, "forrtl: error (63): output conversion error, unit 10, file narrow.txt\n");
}
