/*
 * Checks the fixed-width text of numbers: a mantissa 0.ddd with its exponent, right-aligned in the
 * width. A leading zero is dropped when a negative value would not fit. An exponent of three
 * digits takes the place of the E. Integers widen past a width that is too small.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frontend/field_text.h"

namespace vostik {
namespace {

struct ExpCase {
    double value;
    int width, digits;
    const char* text;
};

TEST(FieldText, ExponentForms) {
    const double inf = std::numeric_limits<double>::infinity();
    // -1.5 in width 12 with 6 digits needs 13 characters with its zero, so it prints as
    // -.150000E+01. 1e100 has exponent +101, which fills the E's column.
    const ExpCase cases[] = {
        {1.5, 30, 20, "    0.15000000000000000000E+01"},
        {-1.5, 30, 20, "   -0.15000000000000000000E+01"},
        {0.0, 30, 20, "    0.00000000000000000000E+00"},
        {100.0, 25, 10, "         0.1000000000E+03"},
        {0.5, 20, 10, "    0.5000000000E+00"},
        {1.0e100, 25, 10, "         0.1000000000+101"},
        {1.5e-120, 12, 6, "0.150000-119"},
        {-1.5, 12, 6, "-.150000E+01"},
        {1.5, 12, 6, "0.150000E+01"},
        {53.125, 10, 4, "0.5312E+02"},  // a decimal tie, resolved on the binary value
        {0.99996, 10, 4, "0.1000E+01"},
        {-0.001234, 10, 4, "-.1234E-02"},
        {std::nan(""), 10, 4, "       NaN"},
        {-inf, 10, 4, " -Infinity"},
    };
    for (const ExpCase& c : cases) {
        EXPECT_EQ(exponent_text(c.value, c.width, c.digits), c.text) << c.value;
    }
}

TEST(FieldText, IntegersGrowInsteadOfAsterisks) {
    EXPECT_EQ(integer_text(42, 10), "        42");
    EXPECT_EQ(integer_text(-7, 10), "        -7");
    // Seven digits in a width of 6 give 7 characters, not a field of asterisks.
    EXPECT_EQ(integer_text(1234567, 6), "1234567");
    EXPECT_EQ(integer_text(0, 1), "0");
}

}  // namespace
}  // namespace vostik
