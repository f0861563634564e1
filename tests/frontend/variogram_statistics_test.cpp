#include <gtest/gtest.h>

#include <cmath>

#include "frontend/variogram_statistics.h"

namespace vostik {
namespace {

TEST(VariogramStatistics, ConstantFieldHasVarianceZeroNotNaN) {
    // Single-precision sums of a constant field: S2/N - m^2 is only rounding,
    // slightly negative for some constants; the variance then shows as 0.
    int negative_before_clamp = 0;
    for (double c : {0.1, 0.3, 1.1, 3.7, -2.9, 12.34}) {
        const std::vector<double> v(1000, c);
        float s = 0.0f, s2 = 0.0f;
        for (double x : v) {
            s = static_cast<float>(static_cast<double>(s) + x);
            s2 = static_cast<float>(static_cast<double>(s2) + x * x);
        }
        const float m = s / 1000.0f;
        if (s2 / 1000.0f - m * m < 0.0f) ++negative_before_clamp;
        const VariogramStatistics st = variogram_statistics_of(v, 1.0f);
        EXPECT_GE(st.EXP_VARIANCE, 0.0f) << c;  // 0 where rounding went below, never NaN
        EXPECT_LT(st.EXP_VARIANCE, 1e-4f * static_cast<float>(c * c)) << c;
        if (s2 / 1000.0f - m * m < 0.0f) {
            EXPECT_EQ(st.EXP_VARIANCE, 0.0f) << c;
        }
        EXPECT_EQ(st.MIN_VALUE, c);
        EXPECT_EQ(st.MAX_VALUE, c);
    }
    EXPECT_GT(negative_before_clamp, 0);  // the case the clamp is for does occur
}

TEST(VariogramStatistics, ValuesAndLines) {
    const VariogramStatistics st = variogram_statistics_of({1.0, 2.0, 3.0, 4.0}, 2.5f);
    EXPECT_EQ(st.NB_VALUES, 4);
    EXPECT_EQ(st.MEAN, 2.5f);
    EXPECT_FLOAT_EQ(st.EXP_VARIANCE, 1.25f);
    // Texts only: the free-format line adds its blank in front.
    std::vector<std::string> texts;
    for (const ConsoleLine& l : variogram_statistics_lines(st)) {
        EXPECT_TRUE(l.reals.empty() && l.counts.empty());
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{" Nb values     : 4", " Mean          : 2.5",
                                               " Exp. Variance : 1.25", " Theo. variance: 2.5",
                                               " Min-Max values: 1 4", ""}));
}

}  // namespace
}  // namespace vostik
