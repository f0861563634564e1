#include <gtest/gtest.h>
#include <random>

#include "engine/minstd.h"

// The generator from its initial state follows the C++ standard's minstd_rand
// (same multiplier and modulus).
TEST(Minstd, MatchesStandardLibraryFromStateOne) {
    vostik::MinstdGenerator g;
    std::minstd_rand ref(1);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(static_cast<std::uint32_t>(g.MINSTD_INTEGER(0)), ref()) << "draw " << i + 1;
    }
    EXPECT_EQ(g.state(), 399268537);  // the standard's 10000th value
}
