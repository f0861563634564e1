#include <gtest/gtest.h>

#include <cstdint>

#include "engine/random/minstd.h"

using vostik::box_muller_normal;
using vostik::MinstdGenerator;

// Errors drawn after a reseed, pinned to the values that
// box_muller_reference.py gives from its own generator (checked there
// against numpy); seed 48271 is the run seed of input seeds 0 and 1.
TEST(BoxMuller, PinnedErrorsAfterAReseed) {
    struct Row {
        std::int32_t seed;
        int pair;  // pairs of draws taken after the reseed before this one
        double error;
    };
    const Row rows[] = {
        {48271, 0, -1.7850523887754237},
        {48271, 1, 0.46933319118083433},
        {48271, 2, -1.8153181925134068},
        {48271, 3, -0.10995433374266635},
        {1516433465, 0, -1.5619455427957678},
        {1516433465, 1, -0.1200656433328554},
        {1516433465, 2, 2.077063356497576},
        {12345, 0, -0.2446760899366028},
        {12345, 1, 0.7909317684105714},
        {2147483646, 0, 0.005770537720344002},
        {2147483646, 1, 1.053690458469746},
    };
    for (const Row& row : rows) {
        MinstdGenerator g;
        g.MINSTD_SEED(row.seed);
        for (int k = 0; k < row.pair; ++k) (void)box_muller_normal(g);
        EXPECT_EQ(box_muller_normal(g), row.error) << "seed " << row.seed << ", pair " << row.pair;
    }
}

// Each error takes exactly two draws: from the state 48271 the generator
// stands at 48271^3 mod (2^31 - 1) afterwards.
TEST(BoxMuller, TakesTwoDraws) {
    MinstdGenerator g;
    g.MINSTD_SEED(48271);
    (void)box_muller_normal(g);
    EXPECT_EQ(g.state(), 1291394886);
    EXPECT_EQ(g.remembered_seed(), 48271);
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
