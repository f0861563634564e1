/*
 * Table-driven tests fix how the integer, fixed-point, exponent and text field formatters fill a
 * buffer of exactly w characters and report whether the value fit. Each helper pre-fills the
 * buffer with question marks, so a column the formatter leaves unwritten shows up in the
 * comparison. The tables expect right alignment with leading blanks, asterisks and a false result
 * on overflow, and the words NaN and Infinity when they fit. A randomized test renders doubles in
 * a 30.20 exponent field and parses them back with PARSE_REAL, expecting the same value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "fileio/field_format.h"
#include "fileio/number_parse.h"

using namespace vostik::fileio;

namespace {

// Quiet NaN and positive infinity feed the fixed and exponent tables, which check how the special
// values are spelled and when they overflow.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Runs FORMAT_INTEGER_FIELD on a w-wide buffer of '?' characters and returns the buffer; the
// optional fits pointer receives the formatter's boolean result, so callers that need only the
// text can omit it.
std::string integer(int w, std::int64_t v, bool* fits = nullptr) {
    std::string s(static_cast<std::size_t>(w), '?');
    const bool ok = FORMAT_INTEGER_FIELD(s.data(), w, v);
    if (fits) *fits = ok;
    return s;
}
// Same pattern as integer, with d digits after the point passed through to FORMAT_FIXED_FIELD.
std::string fixed(int w, int d, double v, bool* fits = nullptr) {
    std::string s(static_cast<std::size_t>(w), '?');
    const bool ok = FORMAT_FIXED_FIELD(s.data(), w, d, v);
    if (fits) *fits = ok;
    return s;
}
// Same pattern again, for FORMAT_EXPONENT_FIELD with d mantissa digits.
std::string expo(int w, int d, double v, bool* fits = nullptr) {
    std::string s(static_cast<std::size_t>(w), '?');
    const bool ok = FORMAT_EXPONENT_FIELD(s.data(), w, d, v);
    if (fits) *fits = ok;
    return s;
}
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

// Each row gives width, value, the expected w characters and the expected fit flag. -99 fits in 3
// columns but -100 needs 4, so it becomes three asterisks with fits false. The int64 minimum, 20
// characters with its sign, exactly fills a 20-wide field.
TEST(IntegerField, RendersTable) {
    struct Case {
        int w;
        std::int64_t v;
        std::string out;
        bool fits;
    } cases[] = {
        {10, 42, blanks(8) + "42", true},
        {10, -7, blanks(8) + "-7", true},
        {10, 0, blanks(9) + "0", true},
        {20, 2147483647, blanks(10) + "2147483647", true},
        {3, -99, "-99", true},
        {3, -100, "***", false},
        {2, 123, "**", false},
        {20, std::numeric_limits<std::int64_t>::min(), "-9223372036854775808", true},
    };
    for (const auto& c : cases) {
        bool fits = false;
        EXPECT_EQ(integer(c.w, c.v, &fits), c.out) << c.v;
        EXPECT_EQ(fits, c.fits) << c.v;
    }
}

// In a 4.2 field 0.5 shows as 0.50 but -0.5 as -.50, because the sign takes the column of the
// leading zero. 9.999 rounds to 10.00, five characters, and overflows, while 9.994 stays 9.99.
// Exact binary ties such as 0.125 round to even. A negative value that rounds to zero loses its
// sign. Infinity needs 8 columns, or 9 with a minus.
TEST(FixedField, RendersTable) {
    struct Case {
        int w, d;
        double v;
        std::string out;
        bool fits;
    } cases[] = {
        {12, 0, 1234.0, blanks(7) + "1234.", true},
        {12, 0, 0.25, blanks(10) + "0.", true},
        {12, 0, 99.6, blanks(8) + "100.", true},
        {4, 2, 0.5, "0.50", true},
        {4, 2, -0.5, "-.50", true},
        {4, 2, 1.25, "1.25", true},
        {10, 3, 2.5, blanks(5) + "2.500", true},
        {10, 3, -2.5, blanks(4) + "-2.500", true},
        {4, 2, 10.0, "****", false},
        {4, 2, -1.0, "****", false},
        {4, 2, 9.999, "****", false},       // rounds to 10.00
        {4, 2, 9.994, "9.99", true},
        {4, 2, -0.994, "-.99", true},
        {5, 2, 0.125, " 0.12", true},       // exact tie: to even
        {5, 2, 0.375, " 0.38", true},       // exact tie: to even
        {10, 3, -0.0004, blanks(5) + "0.000", true},  // no sign on a zero
        {10, 3, -0.0, blanks(5) + "0.000", true},
        {10, 3, 1e10, "**********", false},
        {10, 3, 1e300, "**********", false},
        {10, 3, NaN, blanks(7) + "NaN", true},
        {10, 3, Inf, blanks(2) + "Infinity", true},
        {10, 3, -Inf, " -Infinity", true},
        {4, 2, Inf, "****", false},          // no room for the word
        {8, 2, Inf, "Infinity", true},
        {8, 2, -Inf, "********", false},
        {9, 2, -Inf, "-Infinity", true},
        {2, 0, NaN, "**", false},
        {12, 0, 1e11, "************", false},
        {12, 0, 1e10, "10000000000.", true},
    };
    for (const auto& c : cases) {
        bool fits = false;
        const std::string got = fixed(c.w, c.d, c.v, &fits);
        EXPECT_EQ(got, c.out) << c.v << " in " << c.w << "." << c.d;
        EXPECT_EQ(fits, c.fits) << c.v;
    }
}

// The mantissa is written as 0. followed by d digits, with a two-digit exponent after E. When the
// exponent needs three digits the E is dropped, so 1e100, which is 0.1 times 10^101, becomes
// 0.1000000000+101. Rounding can carry into the exponent: 0.99999999999 at 10 digits becomes
// 0.1000000000E+01. When the width is short the leading 0 goes first: 12.6 keeps it for 1.5 but
// gives it up for the sign of -1.5, 10.5 has room for no 0 at all, and 9.5 overflows.
TEST(ExponentField, RendersTable) {
    struct Case {
        int w, d;
        double v;
        std::string out;
        bool fits;
    } cases[] = {
        {30, 20, 1.5, blanks(4) + "0.15000000000000000000E+01", true},
        {30, 20, -1.5, blanks(3) + "-0.15000000000000000000E+01", true},
        {30, 20, 0.0, blanks(4) + "0.00000000000000000000E+00", true},
        {30, 20, -0.0, blanks(4) + "0.00000000000000000000E+00", true},
        {25, 10, 100.0, blanks(9) + "0.1000000000E+03", true},
        {20, 10, 0.5, blanks(4) + "0.5000000000E+00", true},
        {25, 10, 1.5e100, blanks(9) + "0.1500000000+101", true},
        {25, 10, 1.0e100, blanks(9) + "0.1000000000+101", true},
        {25, 10, 1.0e99, blanks(9) + "0.1000000000+100", true},
        {25, 10, 1.0e98, blanks(9) + "0.1000000000E+99", true},
        {25, 10, 1.0e-100, blanks(9) + "0.1000000000E-99", true},
        {25, 10, 1.0e-101, blanks(9) + "0.1000000000-100", true},
        {25, 10, -2.5e-300, blanks(8) + "-0.2500000000-299", true},
        {25, 10, 0.99999999999, blanks(9) + "0.1000000000E+01", true},   // carry
        {25, 10, 9.99999999999e99, blanks(9) + "0.1000000000+101", true},  // carry into 3 digits
        {12, 6, -1.5, "-.150000E+01", true},
        {12, 6, 1.5, "0.150000E+01", true},
        {13, 6, 1.5, " 0.150000E+01", true},
        {10, 5, 1.5, ".15000E+01", true},
        {9, 5, 1.5, "*********", false},
        {30, 20, NaN, blanks(27) + "NaN", true},
        {30, 20, Inf, blanks(22) + "Infinity", true},
        {30, 20, -Inf, blanks(21) + "-Infinity", true},
        {30, 20, 0.1, blanks(4) + "0.10000000000000000555E+00", true},  // the stored double
        {25, 10, std::numeric_limits<double>::max(), blanks(9) + "0.1797693135+309", true},
        {25, 10, 5e-324, blanks(9) + "0.4940656458-323", true},
    };
    for (const auto& c : cases) {
        bool fits = false;
        EXPECT_EQ(expo(c.w, c.d, c.v, &fits), c.out) << c.v << " in " << c.w << "." << c.d;
        EXPECT_EQ(fits, c.fits) << c.v;
    }
}

// Text shorter than the width is right-aligned behind blanks; longer text keeps only its first w
// characters.
TEST(TextField, RightAlignsOrCuts) {
    std::string s(5, '?');
    FORMAT_TEXT_FIELD(s.data(), 5, "ab");
    EXPECT_EQ(s, "   ab");
    std::string t(2, '?');
    FORMAT_TEXT_FIELD(t.data(), 2, "abcd");
    EXPECT_EQ(t, "ab");
}

// A 30-column field with 20 digits holds every double exactly: reading the
// rendering back gives the same bits.
TEST(ExponentField, ThirtyTwentyRoundTripsEveryDouble) {
    // The fixed seed makes the 20000 cases the same on every run.
    std::mt19937_64 rng(12345);
    std::normal_distribution<double> normal(0.0, 3.0);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Even iterations draw scaled normal values with exponents from -20 to 19. Odd iterations
        // reinterpret 64 random bits as a double, which reaches subnormals and extreme exponents,
        // and they skip the NaN and infinity patterns.
        if (i % 2 == 0) {
            v = normal(rng) * std::pow(10.0, static_cast<int>(rng() % 40) - 20);
        } else {
            const std::uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) continue;
        }
        const std::string s = expo(30, 20, v);
        // The text is parsed from its first non-blank character, and a field of only blanks fails
        // here.
        ASSERT_NE(s.find_first_not_of(' '), std::string::npos);
        double back = 0;
        const std::string_view text = std::string_view(s).substr(s.find_first_not_of(' '));
        ASSERT_EQ(PARSE_REAL(text, 0, false, back), ParseStatus::OK) << s;
        // Zero is compared by value, so a -0.0 that reads back as +0.0 passes; the table above
        // expects -0.0 to be rendered without a sign.
        if (v == 0.0) {
            EXPECT_EQ(back, 0.0);
        } else {
            EXPECT_EQ(back, v) << s;
        }
    }
}
