/*
 * Tests reading of fixed-column fields and of free-format list-directed input, both from a single
 * record string and from an open text file or a line source. The fixed-column cases expect blanks
 * inside a field to be ignored and an empty or short record to read as zero. A bad field raises
 * run-time error 64, whose detail names the context, the item name and the columns. The
 * free-format cases cover separators, repeat counts, nulls, the slash and errors 24, 59 and 64.
 * They also cover try_free_format_read, which hands back the same failure in a FreeReadOutcome
 * instead of throwing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fileio/failure.h"
#include "fileio/fixed_column_read.h"
#include "fileio/free_format_read.h"
#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

using namespace vostik::fileio;

// Blanks inside the w columns are dropped before conversion, so " 1 2" reads 12 and "1 2 3" reads
// 123. A record shorter than the field, even an empty one, reads 0.
TEST(FixedColumnRead, IntegerFields) {
    struct Case {
        std::string record;
        int w;
        std::int32_t value;
    } cases[] = {
        {" 1 2", 4, 12},
        {"        42", 10, 42},
        {"       -42", 10, -42},
        {"      +42 ", 10, 42},
        {"", 10, 0},
        {"          ", 10, 0},
        {"1 2 3", 10, 123},
        {"2147483647", 10, 2147483647},
        {"        20", 10, 20},
    };
    for (const auto& c : cases) {
        FixedColumnReader r(c.record);
        EXPECT_EQ(r.INTEGER_FIELD(c.w), c.value) << '"' << c.record << '"';
    }
}

// With d = 2, a field without a decimal point gets two implied decimals, so "125" reads 1.25. The
// exponent may follow E, D, e, or just a sign. Blanks between the sign and the digits are ignored,
// so "- 2. 5" reads -2.5.
TEST(FixedColumnRead, RealFields) {
    struct Case {
        std::string record;
        int w, d;
        double value;
    } cases[] = {
        {"     1.000", 10, 0, 1.0},
        {"      1000", 10, 0, 1000.0},
        {"          ", 10, 0, 0.0},
        {"     0.125", 10, 0, 0.125},
        {"       125", 10, 0, 125.0},
        {"       125", 10, 2, 1.25},
        {"   1.0E+02", 10, 0, 100.0},
        {"     1.0D2", 10, 0, 100.0},
        {"     1.0+2", 10, 0, 100.0},
        {"    1.5e-1", 10, 0, 0.15},
        {"       -.5", 10, 0, -0.5},
        {"    - 2. 5", 10, 0, -2.5},
        {"         5", 10, 0, 5.0},
    };
    for (const auto& c : cases) {
        FixedColumnReader r(c.record);
        EXPECT_DOUBLE_EQ(r.FIXED_FIELD(c.w, c.d), c.value) << '"' << c.record << '"';
    }
}

// Each call moves the read position w columns on, and fields past the end of the record read 0. In
// the second reader, columns 11-30 hold 31415 and the text after column 30 is never read.
TEST(FixedColumnRead, SuccessiveFieldsAndShortRecords) {
    FixedColumnReader r("        20");
    EXPECT_EQ(r.INTEGER_FIELD(10), 20);
    EXPECT_EQ(r.INTEGER_FIELD(10), 0);
    EXPECT_EQ(r.INTEGER_FIELD(10), 0);
    FixedColumnReader s("        20               31415 and more");
    EXPECT_EQ(s.INTEGER_FIELD(10), 20);
    EXPECT_EQ(s.INTEGER_FIELD(20), 31415);
}

// Each row must throw RunTimeError 64 with the same what() text for unit -5. Only blanks are
// skipped, so tabs, letters, asterisks, NaN, a bare E and an exponent beyond double range all
// fail. 2147483648 is one past the int32 maximum.
TEST(FixedColumnRead, ErrorSixtyFour) {
    struct Case {
        std::string record;
        bool integer;
    } cases[] = {
        {"**********", true},
        {"       1.5", true},
        {"      12a ", true},
        {"2147483648", true},
        {"     1\t2  ", true},  // only blanks are ignored, not tabs
        {"**********", false},
        {"     abc  ", false},
        {"    1.0E  ", false},
        {"   1.0.0  ", false},
        {"    1e999 ", false},
        {"       NaN", false},
        {"\t    1.000", false},
        {"    1.0Q1 ", false},  // the exponent letter is E or D
    };
    for (const auto& c : cases) {
        FixedColumnReader r(c.record);
        // The detail starts with this context, followed by the item name passed to the read and
        // the columns the field covers.
        r.set_context("inputdata.dat, line 3");
        try {
            if (c.integer) {
                r.INTEGER_FIELD(10, "NX");
            } else {
                r.FIXED_FIELD(10, 0, "DX");
            }
            ADD_FAILURE() << c.record << " was read";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), 64);
            EXPECT_EQ(std::string(e.what()),
                      "forrtl: severe (64): input conversion error, unit -5, file Internal Formatted Read");
            EXPECT_NE(e.detail().find("inputdata.dat, line 3: " + std::string(c.integer ? "NX" : "DX") +
                                      " (columns 1-10) holds \"" + c.record + "\""),
                      std::string::npos)
                << e.detail();
        }
    }
}

// The variables are filled in order from one string. Here 7 values meet 6 targets, so the last
// value is left unread.
TEST(FreeFormatRead, FromOneRecord) {
    std::int32_t label = -1;
    double v[5] = {9, 9, 9, 9, 9};
    FREE_FORMAT_READ("7 1.0 2.0 3.0 4.0 5.0 6.0", {label, v[0], v[1], v[2], v[3], v[4]});
    EXPECT_EQ(label, 7);
    EXPECT_EQ(v[4], 5.0);

    // Commas and blanks give the same row.
    double a[5], b[5];
    std::int32_t la, lb;
    FREE_FORMAT_READ("3, 10.0, 20.0, 0.5, -1.2, 0.01", {la, a[0], a[1], a[2], a[3], a[4]});
    FREE_FORMAT_READ("3 10.0\t20.0  0.5 -1.2 0.01", {lb, b[0], b[1], b[2], b[3], b[4]});
    EXPECT_EQ(la, lb);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(a[3], -1.2);

    // Repeat counts and null values.
    double r[4] = {0, 0, 9.0, 0};
    // "2*3.5" gives 3.5 to two items, the blank between the commas is a null that keeps r[2] at
    // 9.0, and 1 goes to r[3].
    FREE_FORMAT_READ("2*3.5, ,1", {r[0], r[1], r[2], r[3]});
    EXPECT_EQ(r[0], 3.5);
    EXPECT_EQ(r[1], 3.5);
    EXPECT_EQ(r[2], 9.0);
    EXPECT_EQ(r[3], 1.0);

    double n[4] = {1, 2, 3, 4};
    // The two leading commas and the "1*" without a value are three nulls, so n[0] to n[2] keep
    // their values and only n[3] changes.
    FREE_FORMAT_READ(",,1*,7", {n[0], n[1], n[2], n[3]});
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[2], 3);
    EXPECT_EQ(n[3], 7);

    // A slash ends the statement.
    std::int32_t s[3] = {0, 0, 5};
    // Items after the slash keep their old values, and the 4 past it is ignored.
    FREE_FORMAT_READ("1 2 / 4", {s[0], s[1], s[2]});
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(s[2], 5);

    float f = 0;
    double x = 0;
    // A float target takes 1.5e3, and a double target takes -Inf, because special values are
    // accepted by default.
    FREE_FORMAT_READ("1.5e3 -Inf", {f, x});
    EXPECT_EQ(f, 1500.0f);
    EXPECT_TRUE(std::isinf(x) && x < 0);
}

// Error 24 means the record ran out before every item had a value. Error 59 means a token is not a
// number or a repeat count. Error 64 means a number does not suit its target: a real or an
// out-of-range value for the int32 label, or 1e999, which is beyond double range.
TEST(FreeFormatRead, Errors) {
    struct Case {
        std::string record;
        int error;
    } cases[] = {
        {"7 1.0 2.0", 24},      // too few values in the one record
        {"7 1.0 abc 1 2 3", 59},
        {"7 1.0 2.0.0 1 2 3", 59},
        {"1.5 1 2 3 4 5", 64},  // a real for the integer item
        {"99999999999 1 2 3 4 5", 64},
        {"7 1e999 1 2 3 4", 64},
        {"x*1 1 2 3 4 5", 59},
    };
    for (const auto& c : cases) {
        std::int32_t label;
        double v[5];
        try {
            FREE_FORMAT_READ(c.record, {label, v[0], v[1], v[2], v[3], v[4]}, "row 1");
            ADD_FAILURE() << c.record;
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.record;
            EXPECT_EQ(e.unit(), -5);
            EXPECT_EQ(e.file(), "Internal List-Directed Read");
            EXPECT_EQ(e.detail().rfind("row 1: ", 0), 0u) << e.detail();
        }
    }
}

TEST(FreeFormatRead, FromAFileAcrossLines) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("p.proj");
    vostik_test::write_file(name, "1 2\r\n3 4 5\r\nskipped\r\n6 7\r\n");
    TextFile& f = OPEN_TEXT_FILE(20, name, FileStatus::OLD);
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    FREE_FORMAT_READ(f, {a, b, c});  // takes two lines, drops "4 5"
    FREE_FORMAT_READ(f, {});         // skips one line
    FREE_FORMAT_READ(f, {d});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 6);
    try {
        FREE_FORMAT_READ(f, {a});
        ADD_FAILURE();
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), 24);
        EXPECT_EQ(e.unit(), 20);
        EXPECT_EQ(e.file(), name);
    }
    // Releases unit 20 so later tests can open it again.
    CLOSE_ALL_FILES();
}

// Each row gives the error number, the 1-based item that failed, the offending token and the
// detail text. For error 24 the item is the first one left unfilled and the token is empty. The
// throwing read must report the same number, with the same detail after its context and a colon.
TEST(FreeFormatRead, WithoutRaisingTheSameFailuresAreHandedBack) {
    struct Case {
        std::string record;
        int error, item;
        std::string value, detail;
    } cases[] = {
        {"7 1.0 2.0", 24, 4, "", "3 of 6 values found"},
        {"7 1.0 abc 1 2 3", 59, 3, "abc", "value 3 \"abc\" is not a number"},
        {"1.5 1 2 3 4 5", 64, 1, "1.5", "value 1 \"1.5\" is not an integer from -2147483648 to 2147483647"},
        {"7 1e999 1 2 3 4", 64, 2, "1e999", "value 2 \"1e999\" is not a number in range"},
        {"x*1 1 2 3 4 5", 59, 1, "x*1", "value 1 \"x*1\" is not a number or a repeat count r*value"},
        {"7 2*zz 1 2 3", 59, 2, "zz", "value 2 \"zz\" is not a number"},
    };
    for (const auto& c : cases) {
        std::int32_t label;
        double v[5];
        const FreeReadOutcome o = try_free_format_read(c.record, {label, v[0], v[1], v[2], v[3], v[4]});
        EXPECT_FALSE(o.ok()) << c.record;
        EXPECT_EQ(o.error, c.error) << c.record;
        EXPECT_EQ(o.item, c.item) << c.record;
        EXPECT_EQ(o.value, c.value) << c.record;
        EXPECT_EQ(o.detail, c.detail) << c.record;
        // The raising read says the same after its context.
        try {
            FREE_FORMAT_READ(c.record, {label, v[0], v[1], v[2], v[3], v[4]}, "row 1");
            ADD_FAILURE() << c.record;
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.detail(), "row 1: " + c.detail);
        }
    }
    std::int32_t n = 0;
    double x = 0, y = 0;
    // ok() is true even though only 2 of the 3 items are filled, and 1.5d2 reads 150 through the D
    // exponent letter.
    const FreeReadOutcome o = try_free_format_read("3, 1.5d2 /", {n, x, y});
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(o.filled, 2);  // the slash leaves y without a value
    EXPECT_EQ(n, 3);
    EXPECT_EQ(x, 150.0);
}

// Passing false as the third argument refuses the spellings of NaN and infinity with error 59, the
// same error as any other non-number, for real and integer targets alike. With the default, the
// same text reads.
TEST(FreeFormatRead, WithoutRaisingSpecialValuesCanBeRefused) {
    for (const char* special : {"NaN", "inf", "-Infinity"}) {
        double x = 0;
        std::int32_t n = 0;
        EXPECT_TRUE(try_free_format_read(special, {x}).ok()) << special;
        const FreeReadOutcome o = try_free_format_read(special, {x}, false);
        EXPECT_EQ(o.error, 59) << special;
        EXPECT_EQ(o.detail, std::string("value 1 \"") + special + "\" is not a number");
        EXPECT_EQ(try_free_format_read(special, {n}, false).error, 59) << special;
    }
    double x = 0;
    EXPECT_TRUE(try_free_format_read("0.15+101", {x}, false).ok());  // exponent without its letter
    EXPECT_EQ(x, 0.15e101);
}

TEST(FreeFormatRead, WithoutRaisingAcrossTheLinesOfASource) {
    const std::vector<std::string> lines = {"4", "", "5, 6 dropped", "7"};
    std::size_t next = 1;
    // The callback is called each time the current line runs out. It stores the next line and
    // returns true, or returns false when the source has no more lines.
    const NextLine next_line = [&](std::string_view& line) {
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
    };
    std::int32_t a = 0, b = 0, c = 0;
    // The first line is passed directly, so the source starts at index 1. The empty line
    // contributes no value.
    EXPECT_TRUE(try_free_format_read(lines[0], {a, b, c}, true, next_line).ok());
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(next, 3u);  // the rest of the last line is dropped
    next = 4;  // the last line is handed over first, the source has no more
    // After "7" the source has nothing more, so only a is filled and the outcome is error 24.
    const FreeReadOutcome o = try_free_format_read(lines[3], {a, b}, true, next_line);
    EXPECT_EQ(o.error, 24);
    EXPECT_EQ(o.filled, 1);
    EXPECT_EQ(o.detail, "1 of 2 values found");
}
