// Text conventions of the widget kit: leading numbers of text fields,
// trailing blanks, "|" lists and blank-padded answers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "frontend/kit/widget_registry.h"

namespace wd = kit::widget_detail;

// Leading blanks and tabs are skipped, and d or D serves as an exponent letter like e. An exponent
// with no digits ("3e", "3e+") is left off, so the value is 3. A comma ends the number, so "1,5"
// gives 1. Text without digits before any exponent, including "nan" and "inf", gives no value.
TEST(WidgetText, LeadingRealOfATextField) {
    struct Case { const char* text; std::optional<double> value; };
    const Case cases[] = {
        {"  100.0000", 100.0},  {"1.5d3", 1500.0},     {"-2.5D-1", -0.25},  {"2.5E+2 m", 250.0},
        {"+7", 7.0},            {".5", 0.5},           {"3.", 3.0},         {"3e", 3.0},
        {"3e+", 3.0},           {"1,5", 1.0},          {"\t-0.125x", -0.125}, {"0.0000", 0.0},
        {"", std::nullopt},     {"   ", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt},
        {".", std::nullopt},    {"e5", std::nullopt},  {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = wd::leading_real(QString::fromUtf8(c.text));
        // ASSERT stops the case on a mismatch, so the dereference below never reaches an empty
        // optional.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
    // Beyond the double range: infinity of the right sign, or zero.
    EXPECT_TRUE(std::isinf(*wd::leading_real(QStringLiteral("1d999"))));
    // This compares equal to -0.0 too, so the sign of the underflowed zero is not checked.
    EXPECT_EQ(*wd::leading_real(QStringLiteral("-1e-999")), 0.0);
}

// Only an optional sign and digits are read: "40.0" gives 40, "1e3" gives 1, and a leading dot
// gives nothing.
TEST(WidgetText, LeadingIntegerOfATextField) {
    struct Case { const char* text; std::optional<long long> value; };
    const Case cases[] = {
        {"  40", 40}, {"40.0", 40}, {"-3x", -3}, {"+12 cells", 12}, {"1e3", 1},
        {"x", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {".5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wd::leading_integer(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(WidgetText, TrailingBlanksListsAndPaddedAnswers) {
    EXPECT_EQ(wd::cut_trailing_blanks("  Arial   "), QStringLiteral("  Arial"));
    EXPECT_EQ(wd::cut_trailing_blanks("    "), QString());
    EXPECT_EQ(wd::keyword(" noQuit "), QStringLiteral("NOQUIT"));
    EXPECT_EQ(wd::list_items(" Exponential | Spherical | TPV_gauss "),
              (QStringList{"Exponential", "Spherical", "TPV_gauss"}));
    EXPECT_EQ(wd::list_items(" PDF | TIFF | PNG  "), (QStringList{"PDF", "TIFF", "PNG"}));
    EXPECT_TRUE(wd::list_items("   ").isEmpty());

    // A preset length fixes the field: "ab" is padded to six and "abcdefgh" is cut to six, while
    // an empty receiver takes the whole answer.
    std::string receiving(6, ' ');
    wd::store_blank_padded(QStringLiteral("ab"), receiving);
    EXPECT_EQ(receiving, "ab    ");
    wd::store_blank_padded(QStringLiteral("abcdefgh"), receiving);
    EXPECT_EQ(receiving, "abcdef");
    std::string open_length;
    wd::store_blank_padded(QStringLiteral("whole answer"), open_length);
    EXPECT_EQ(open_length, "whole answer");
}
