#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "engine/random/minstd.h"

namespace {

using vostik::MinstdGenerator;

constexpr std::int64_t kM = 2147483647;

// Independent oracle of one step: 48271 * s modulo 2^31 - 1 in 64-bit
// arithmetic, a state of 0 taken as -1 and a multiple of the modulus giving
// the modulus itself (Schrage's form never yields 0).
std::int32_t oracle_next(std::int32_t s) {
    std::int64_t v = s == 0 ? -1 : s;
    std::int64_t r = (48271 * v) % kM;
    if (r < 0) r += kM;
    if (r == 0) r = kM;
    return static_cast<std::int32_t>(r);
}

}  // namespace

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

// A long stretch through every draw form: the uniform, the integer with flag
// 0 and the 15-bit integer all step the same sequence.
TEST(Minstd, LongStretchMatchesStandardLibraryInEveryForm) {
    MinstdGenerator g;
    std::minstd_rand ref(1);
    for (int i = 0; i < 3000000; ++i) {
        const std::uint32_t expect = ref();
        switch (i % 3) {
            case 0:
                ASSERT_EQ(g.MINSTD_UNIFORM(0), static_cast<double>(expect) / 2147483647.0) << i;
                break;
            case 1:
                ASSERT_EQ(static_cast<std::uint32_t>(g.MINSTD_INTEGER(0)), expect) << i;
                break;
            default:
                ASSERT_EQ(static_cast<std::uint32_t>(g.MINSTD_INTEGER()), expect % 32768u) << i;
        }
    }
    // The standard's stream from a reseed agrees as well.
    g.MINSTD_SEED(123456789);
    ref.seed(123456789);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(static_cast<std::uint32_t>(g.MINSTD_INTEGER(0)), ref());
}

TEST(Minstd, EdgeStatesStepLikeTheModularProduct) {
    struct Case {
        std::int32_t state, next;
    };
    const Case cases[] = {
        {1, 48271},
        {48271, 182605794},                    // 48271^2 mod (2^31 - 1)
        {0, 2147483647 - 48271},               // 0 is taken as -1
        {-1, 2147483647 - 48271},
        {2147483647, 2147483647},              // the modulus maps to itself
        {2147483646, 2147483647 - 48271},      // -1 modulo the modulus
        {std::numeric_limits<std::int32_t>::min(), 2147483647 - 48271},
        {-2147483647, 2147483647},             // minus the modulus
        {-48271, oracle_next(-48271)},
        {44488, oracle_next(44488)},
        {-44488, oracle_next(-44488)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MinstdGenerator::MINSTD_NEXT(c.state), c.next) << "state " << c.state;
        EXPECT_EQ(MinstdGenerator::MINSTD_NEXT(c.state), oracle_next(c.state)) << "state " << c.state;
    }
    // A spread of states over the whole 32-bit range, negative ones included.
    std::mt19937_64 pick(7);
    for (int i = 0; i < 1000000; ++i) {
        const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(pick()));
        ASSERT_EQ(MinstdGenerator::MINSTD_NEXT(s), oracle_next(s)) << "state " << s;
    }
}

TEST(Minstd, InputSeedsZeroAndOneGiveTheSameRunSeed) {
    MinstdGenerator zero, one;
    EXPECT_EQ(zero.MINSTD_INTEGER(0), 48271);  // steps from the initial state 1
    EXPECT_EQ(one.MINSTD_INTEGER(1), 48271);   // restarts from the initial remembered seed 1
    EXPECT_EQ(one.remembered_seed(), 1);
    MinstdGenerator other;
    EXPECT_EQ(other.MINSTD_INTEGER(2), 96542);  // any other flag seeds
    EXPECT_EQ(other.remembered_seed(), 2);
}

TEST(Minstd, FifteenBitDrawAfterStateOne) {
    MinstdGenerator g;
    EXPECT_EQ(g.MINSTD_INTEGER(), 48271 % 32768);
    EXPECT_EQ(g.state(), 48271);
    EXPECT_EQ(g.MINSTD_INTEGER(), 182605794 % 32768);
}

TEST(Minstd, UniformIsStateOverModulus) {
    MinstdGenerator g;
    EXPECT_EQ(g.MINSTD_UNIFORM(0), 48271.0 / 2147483647.0);
    g.MINSTD_SEED(2147483647);
    EXPECT_EQ(g.MINSTD_UNIFORM(0), 1.0);  // the largest value, never 0
}

// An input seed of 2^31 - 1 fixes the generator at 2^31 - 1: every error draw
// is 1.0 and the realization seed 32768, whose reseed leaves that state.
TEST(Minstd, SeedAtTheModulusStaysThere) {
    MinstdGenerator g;
    const std::int32_t run_seed = g.MINSTD_INTEGER(2147483647);
    EXPECT_EQ(run_seed, 2147483647);
    g.MINSTD_SEED(run_seed);
    EXPECT_EQ(g.MINSTD_UNIFORM(0), 1.0);
    EXPECT_EQ(g.MINSTD_UNIFORM(0), 1.0);
    const std::int32_t realization_seed = g.MINSTD_INTEGER() + 1;
    EXPECT_EQ(realization_seed, 32768);
    g.MINSTD_UNIFORM(realization_seed);
    EXPECT_EQ(g.remembered_seed(), 32768);
    EXPECT_EQ(g.state(), oracle_next(32768));
}

TEST(Minstd, NegativeFlagSeedsAndSteps) {
    MinstdGenerator g;
    EXPECT_EQ(g.MINSTD_INTEGER(-5), oracle_next(-5));
    EXPECT_EQ(g.remembered_seed(), -5);
    EXPECT_GT(g.state(), 0);
}

// Flag 1 does not reseed: the sequence restarts from the remembered seed, the
// last flag other than 0 and 1 (or the last seed set).
TEST(Minstd, FlagOneRestartsFromTheRememberedSeed) {
    MinstdGenerator g;
    g.MINSTD_SEED(48271);  // the run seed of input seed 0 or 1
    for (int i = 0; i < 10; ++i) g.MINSTD_UNIFORM(0);
    // Flag 1 before any other: restarts from the seed set.
    EXPECT_EQ(g.MINSTD_UNIFORM(1), static_cast<double>(oracle_next(48271)) / 2147483647.0);
    EXPECT_EQ(g.remembered_seed(), 48271);

    // A flag of 777 is remembered; later draws move on.
    g.MINSTD_UNIFORM(777);
    EXPECT_EQ(g.remembered_seed(), 777);
    std::int32_t s = oracle_next(777);
    for (int i = 0; i < 5; ++i) {
        s = oracle_next(s);
        EXPECT_EQ(g.MINSTD_INTEGER(0), s);
    }
    // Then flag 1: the draws repeat those after 777.
    MinstdGenerator fresh;
    fresh.MINSTD_SEED(777);
    EXPECT_EQ(g.MINSTD_UNIFORM(1), fresh.MINSTD_UNIFORM(0));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(g.MINSTD_UNIFORM(0), fresh.MINSTD_UNIFORM(0));
    EXPECT_EQ(g.remembered_seed(), 777);
}

TEST(Minstd, SeedSetsStateAndRememberedSeed) {
    MinstdGenerator g;
    EXPECT_EQ(g.state(), 1);
    EXPECT_EQ(g.remembered_seed(), 1);
    g.MINSTD_SEED(99);
    EXPECT_EQ(g.state(), 99);
    EXPECT_EQ(g.remembered_seed(), 99);
    EXPECT_EQ(g.MINSTD_INTEGER(1), oracle_next(99));
}

// Independent objects are independent streams.
TEST(Minstd, ObjectsDoNotShareState) {
    MinstdGenerator a, b;
    a.MINSTD_SEED(5);
    for (int i = 0; i < 3; ++i) a.MINSTD_UNIFORM(0);
    EXPECT_EQ(b.MINSTD_INTEGER(0), 48271);
}

TEST(Minstd, SkipEqualsStepping) {
    for (const std::int32_t start : {1, 0, -1, -123456, 2147483647, 2147483646,
                                     std::numeric_limits<std::int32_t>::min(), 48271, 32768}) {
        for (const std::uint64_t n : {0ull, 1ull, 2ull, 3ull, 1000ull, 100003ull}) {
            MinstdGenerator stepped, skipped;
            stepped.MINSTD_SEED(start);
            skipped.MINSTD_SEED(start);
            for (std::uint64_t i = 0; i < n; ++i) stepped.MINSTD_INTEGER(0);
            skipped.skip(n);
            ASSERT_EQ(skipped.state(), stepped.state()) << "start " << start << ", skip " << n;
            ASSERT_EQ(skipped.remembered_seed(), start);
        }
    }
    // The period: 2^31 - 2 steps bring every state back.
    MinstdGenerator g;
    g.MINSTD_SEED(987654321);
    g.skip(2147483646ull);
    EXPECT_EQ(g.state(), 987654321);
    // The standard fixes the 10000th value from state 1.
    MinstdGenerator h;
    h.skip(10000);
    EXPECT_EQ(h.state(), 399268537);
}
