/*
 * Checks the float INCOMPLETE_GAMMA_RATIO(a, x, P, Q, mode) on its error convention (P set to 2, Q
 * untouched), its edge cases and several computation paths, and the complements summing to one.
 * GAMMA_FUNCTION and LOG_GAMMA are checked on known values, and GAMMA_FUNCTION on the arguments
 * where it returns 0 or NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "covariance/special_functions.h"

namespace {

using namespace vostik;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

TEST(IncompleteGammaRatio, ErrorsWriteTwoAndLeaveQ) {
    struct Case { float a, x; };
    for (const Case c : {Case{0, 0}, Case{-0.1f, 1}, Case{1, -1}, Case{NaN, 1}, Case{1, NaN},
                         Case{INF, INF}}) {
        // Sentinels show Q is left as it was and P is overwritten with the error value 2.
        float P = -5.0f, Q = 123.0f;
        INCOMPLETE_GAMMA_RATIO(c.a, c.x, P, Q, 0);
        EXPECT_EQ(P, 2.0f) << c.a << " " << c.x;
        EXPECT_EQ(Q, 123.0f) << c.a << " " << c.x;
    }
}

TEST(IncompleteGammaRatio, ZeroArguments) {
    float P, Q;
    INCOMPLETE_GAMMA_RATIO(1.0f, 0.0f, P, Q, 0);
    EXPECT_EQ(P, 0.0f);
    EXPECT_EQ(Q, 1.0f);
    // a = 0 with x > 0 is not an error: all the mass lies below x, so P = 1.
    INCOMPLETE_GAMMA_RATIO(0.0f, 0.5f, P, Q, 0);  // not an error
    EXPECT_EQ(P, 1.0f);
    EXPECT_EQ(Q, 0.0f);
    INCOMPLETE_GAMMA_RATIO(0.4f, INF, P, Q, 0);
    EXPECT_EQ(P, 1.0f);
    EXPECT_EQ(Q, 0.0f);
    // An infinite a with finite x gives P = 0 and Q = 1.
    INCOMPLETE_GAMMA_RATIO(INF, 3.0f, P, Q, 0);
    EXPECT_EQ(P, 0.0f);
    EXPECT_EQ(Q, 1.0f);
}

TEST(IncompleteGammaRatio, HalfUsesThePlatformErrorFunction) {
    float P, Q;
    INCOMPLETE_GAMMA_RATIO(0.5f, 0.2f, P, Q, 0);
    // For a = 0.5, P is erf(sqrt x), and Q is formed as 0.5 + (0.5 - erf) in float, so both must
    // match exactly.
    EXPECT_EQ(P, erff(sqrtf(0.2f)));
    EXPECT_EQ(Q, 0.5f + (0.5f - erff(sqrtf(0.2f))));
}

TEST(IncompleteGammaRatio, IntegerFiniteSum) {
    float P, Q;
    INCOMPLETE_GAMMA_RATIO(3.0f, 5.0f, P, Q, 0);
    // For integer a = 3, Q = e^-x (1 + x + x^2/2), which at x = 5 is e^-5 (1 + 5 + 12.5).
    const float expected = expf(-5.0f) * (1.0f + 5.0f + 12.5f);
    EXPECT_NEAR(Q, expected, 2e-7f);
    EXPECT_NEAR(P + Q, 1.0f, 1e-7f);
}

TEST(IncompleteGammaRatio, TemmeAtLambdaOneAndTaylorJustBelow) {
    float P, Q;
    // x = a gives the ratio x/a = 1. At 19.9 the value lies just below that and is still checked
    // against scipy.
    INCOMPLETE_GAMMA_RATIO(20.0f, 20.0f, P, Q, 0);
    EXPECT_NEAR(P, 0.52974273, 2e-6);  // scipy; Temme's short expansion, s = 0
    INCOMPLETE_GAMMA_RATIO(19.9f, 19.9f, P, Q, 0);
    EXPECT_NEAR(P, 0.52981740, 5e-6);  // scipy; Taylor series of P
}

TEST(IncompleteGammaRatio, IndeterminateForHugeAAtLambdaOne) {
    // a eps^2 > 0.00328 with x = a: the expansions cannot reach the accuracy.
    float P = 0.0f, Q = 42.0f;
    // Sentinels again show P set to 2 and Q left as it was.
    INCOMPLETE_GAMMA_RATIO(3e11f, 3e11f, P, Q, 0);
    EXPECT_EQ(P, 2.0f);
    EXPECT_EQ(Q, 42.0f);
}

TEST(IncompleteGammaRatio, ComplementsSumToOne) {
    for (float a : {0.05f, 0.3f, 0.5f, 0.95f, 1.0f, 2.5f, 7.0f, 19.0f, 25.0f, 80.0f})
        for (float x : {0.01f, 0.3f, 1.0f, 1.2f, 3.0f, 10.0f, 24.0f, 35.0f, 90.0f}) {
            float P = -1, Q = -1;
            INCOMPLETE_GAMMA_RATIO(a, x, P, Q, 0);
            ASSERT_GE(P, 0.0f) << a << " " << x;
            ASSERT_LE(P, 1.0f) << a << " " << x;
            // Across the grid, P stays within [0, 1] and P + Q is within 2e-7 of one.
            ASSERT_NEAR(P + Q, 1.0f, 2e-7f) << a << " " << x;
        }
}

TEST(GammaFunction, ValuesAndLimits) {
    EXPECT_NEAR(GAMMA_FUNCTION(5.0f), 24.0f, 24.0f * 2e-7f);
    EXPECT_NEAR(GAMMA_FUNCTION(1.0f), 1.0f, 2e-7f);
    EXPECT_NEAR(GAMMA_FUNCTION(0.5f), 1.7724539f, 3e-7f);
    EXPECT_EQ(GAMMA_FUNCTION(33.0f), 0.0f);   // e^w with w = 81.6 above 79.9992
    EXPECT_EQ(GAMMA_FUNCTION(40.0f), 0.0f);
    EXPECT_EQ(GAMMA_FUNCTION(1000.0f), 0.0f);
    // Large negative arguments, poles at zero and negative integers, and an infinite argument all
    // give 0, while NaN propagates.
    EXPECT_EQ(GAMMA_FUNCTION(-1000.0f), 0.0f);
    EXPECT_EQ(GAMMA_FUNCTION(0.0f), 0.0f);    // poles
    EXPECT_EQ(GAMMA_FUNCTION(-3.0f), 0.0f);
    EXPECT_EQ(GAMMA_FUNCTION(-20.0f), 0.0f);
    EXPECT_TRUE(std::isnan(GAMMA_FUNCTION(NaN)));
    EXPECT_EQ(GAMMA_FUNCTION(INF), 0.0f);
    // 1/Gamma beyond single precision: tiny arguments.
    EXPECT_NEAR(GAMMA_FUNCTION(1e-35f), 1e35f, 1e29f);
}

TEST(LogGamma, KnownValues) {
    EXPECT_NEAR(LOG_GAMMA(1.0f), 0.0f, 1e-7f);
    EXPECT_NEAR(LOG_GAMMA(2.0f), 0.0f, 1e-7f);
    // Gamma(0.5) is sqrt(pi), so its log is ln sqrt(pi).
    EXPECT_NEAR(LOG_GAMMA(0.5f), std::log(std::sqrt(M_PI)), 1e-7);
}

}  // namespace
