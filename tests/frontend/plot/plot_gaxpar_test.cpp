// gaxpar: readable axis ranges, steps and label digits.
#include <cfloat>
#include <cmath>
#include <limits>

#include "tests/frontend/plot/plot_test_support.h"

namespace {

// Inputs are the limits, option and axis name; the expected outputs are the range a..b, the first
// label, the step and ndig. ndig is -1 when every label is whole, otherwise the number of
// decimals, for example 3 for a step of 0.005.
struct AxisCase {
    float a1, a2;
    const char* option;
    const char* axis;
    float a, b, first, step;
    int ndig;
};

TEST(Gaxpar, Table) {
    // For example, 0..14 extends to 0..15 with a step of 2.5, giving 7 labels that each need one
    // decimal.
    const std::vector<AxisCase> cases{
        // the map of the default project: cell centres 1.25..98.75 and 1..79
        {1.25f, 98.75f, "EXTEND", "X", 0.0f, 100.0f, 0.0f, 20.0f, -1},
        {1.0f, 79.0f, "EXTEND", "Y", 0.0f, 80.0f, 0.0f, 20.0f, -1},
        {0.0f, 40.0f, "EXTEND", "X", 0.0f, 40.0f, 0.0f, 10.0f, -1},
        {0.0f, 0.0234f, "EXTEND", "Y", 0.0f, 0.025f, 0.0f, 0.005f, 3},
        {0.0f, 14.0f, "EXTEND", "X", 0.0f, 15.0f, 0.0f, 2.5f, 1},
        {-3.7f, 2.2f, "EXTEND", "X", -4.0f, 3.0f, -4.0f, 1.0f, -1},
        {-0.5f, -0.1f, "EXTEND", "X", -0.5f, -0.1f, -0.5f, 0.1f, 1},
        {1234.0f, 56789.0f, "EXTEND", "X", 0.0f, 60000.0f, 0.0f, 10000.0f, -1},
        {0.0f, 1.0e6f, "EXTEND", "X", 0.0f, 1.0e6f, 0.0f, 2.0e5f, -1},
        {-2.0e-4f, 3.0e-4f, "EXTEND", "Y", -2.0e-4f, 3.0e-4f, -2.0e-4f, 1.0e-4f, 4},
        {1.25f, 98.75f, "NOEXTEND", "X", 1.25f, 98.75f, 20.0f, 20.0f, -1},
        {1.25f, 98.75f, "noextend ", "x", 1.25f, 98.75f, 20.0f, 20.0f, -1},
        // equal limits: widened around the value
        {5.0f, 5.0f, "EXTEND", "X", 4.4f, 5.6f, 4.4f, 0.2f, 1},
        {0.0f, 0.0f, "EXTEND", "X", -1.0f, 1.0f, -1.0f, 0.5f, 1},
        // descending
        {100.0f, 0.0f, "EXTEND", "X", 100.0f, 0.0f, 100.0f, -20.0f, -1},
    };
    for (const AxisCase& c : cases) {
        float a, b, first, step;
        int ndig;
        kit::gaxpar(c.a1, c.a2, c.option, c.axis, a, b, first, step, ndig);
        const std::string what = std::to_string(c.a1) + ".." + std::to_string(c.a2) + " " + c.option;
        // Tolerances scale with the step, so ranges of 1e6 and of 1e-4 are held to the same
        // relative accuracy.
        EXPECT_NEAR(a, c.a, 1e-5f * std::abs(c.step)) << what;
        EXPECT_NEAR(b, c.b, 1e-5f * std::abs(c.step)) << what;
        EXPECT_NEAR(first, c.first, 1e-5f * std::abs(c.step)) << what;
        EXPECT_NEAR(step, c.step, 1e-6f * std::abs(c.step)) << what;
        EXPECT_EQ(ndig, c.ndig) << what;
    }
}

// Over ranges of many magnitudes and both signs: the axis covers the range,
// has 3 to 9 labels at a step of 1, 2, 2.5 or 5 times a power of ten, and
// the labels written with the digits returned read back as their values.
TEST(Gaxpar, ReadableOverMagnitudesAndSigns) {
    // This gives 15 magnitudes times 4 mantissas times 4 offsets, which is 240 ranges.
    for (int e = -6; e <= 8; ++e) {
        for (float m : {1.0f, 1.7f, 3.3f, 7.9f}) {
            for (float offset : {0.0f, -0.45f, 0.3f, -3.0f}) {
                const float span = m * std::pow(10.0f, static_cast<float>(e));
                // An offset of 0 starts at zero, -0.45 straddles zero, 0.3 lies wholly above it,
                // and -3 gives a range wholly below zero.
                const float a1 = offset * span, a2 = a1 + span;
                float a, b, first, step;
                int ndig;
                kit::gaxpar(a1, a2, "EXTEND", "X", a, b, first, step, ndig);
                const std::string what = std::to_string(a1) + ".." + std::to_string(a2);
                ASSERT_GT(step, 0.0f) << what;
                EXPECT_LE(a, a1 + 1e-6f * span) << what;
                EXPECT_GE(b, a2 - 1e-6f * span) << what;
                const double labels = std::round((b - a) / step) + 1;
                EXPECT_GE(labels, 3) << what;
                EXPECT_LE(labels, 9) << what;
                // The 1e-9 keeps a step that is an exact power of ten, whose log10 may come out
                // just below the integer, from being scaled down one power too far.
                const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
                EXPECT_TRUE(std::abs(mantissa - 1) < 1e-4 || std::abs(mantissa - 2) < 1e-4 ||
                            std::abs(mantissa - 2.5) < 1e-4 || std::abs(mantissa - 5) < 1e-4)
                    << what << " step " << step;
                for (int k = 0; k < labels; ++k) {
                    const double v = static_cast<double>(first) + k * static_cast<double>(step);
                    char text[64];
                    // An ndig of -1 is printed with zero decimals.
                    std::snprintf(text, sizeof text, "%.*f", std::max(ndig, 0), v);
                    EXPECT_NEAR(std::strtod(text, nullptr), v, 1e-3 * step) << what << " label " << text;
                }
            }
        }
    }
}

TEST(Gaxpar, NotANumberAndExtremeLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases are NaN limits, infinite limits, the whole float range, a span as small as FLT_MIN
    // and two equal huge limits.
    const std::vector<std::pair<float, float>> cases{
        {nan, 3.0f}, {nan, nan}, {-inf, inf}, {-FLT_MAX, FLT_MAX}, {0.0f, FLT_MIN}, {1.0e30f, 1.0e30f}};
    for (auto [a1, a2] : cases) {
        float a, b, first, step;
        int ndig;
        // Messages the call writes are captured and dropped; only the returned values are checked.
        testing::internal::CaptureStderr();
        kit::gaxpar(a1, a2, "EXTEND", "Y", a, b, first, step, ndig);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(first) && std::isfinite(step));
        EXPECT_LT(a, b);
        EXPECT_GT(step, 0.0f);
        // Even for these inputs, the digit count stays between -1 and 15.
        EXPECT_GE(ndig, -1);
        EXPECT_LE(ndig, 15);
    }
}

}  // namespace
