#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/minstd.h"

using vostik::box_muller_normal;
using vostik::MinstdGenerator;

// The first error draw of a run seeded 48271 (input seed 0 or 1), written out
// from the two uniform draws that follow.
TEST(BoxMuller, CosineBranchOfTwoUniformDraws) {
    MinstdGenerator g;
    g.MINSTD_SEED(48271);
    const double u1 = static_cast<double>(MinstdGenerator::MINSTD_NEXT(48271)) / 2147483647.0;
    const double u2 =
        static_cast<double>(MinstdGenerator::MINSTD_NEXT(MinstdGenerator::MINSTD_NEXT(48271))) / 2147483647.0;
    const double expect = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    const double got = box_muller_normal(g);
    EXPECT_NEAR(got, expect, 1e-14);
    EXPECT_EQ(got, std::sqrt(0.0 - (std::log(u1) + std::log(u1))) * std::cos(u2 * 6.283185307179586));
    // Exactly two draws were taken.
    EXPECT_EQ(g.state(), MinstdGenerator::MINSTD_NEXT(MinstdGenerator::MINSTD_NEXT(48271)));
}

// At the state 2^31 - 1 every uniform draw is 1.0, so the error is 0.
TEST(BoxMuller, UniformOneGivesZero) {
    MinstdGenerator g;
    g.MINSTD_SEED(2147483647);
    const double got = box_muller_normal(g);
    EXPECT_EQ(got, 0.0);
}

// A large sample has the moments of a standard normal.
TEST(BoxMuller, SampleMoments) {
    MinstdGenerator g;
    g.MINSTD_SEED(20240101);
    const int n = 200000;
    double sum = 0.0, sum2 = 0.0, sum4 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = box_muller_normal(g);
        sum += x;
        sum2 += x * x;
        sum4 += x * x * x * x;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.012);       // 5 standard errors
    EXPECT_NEAR(sum2 / n, 1.0, 0.016);
    EXPECT_NEAR(sum4 / n, 3.0, 0.11);
}
