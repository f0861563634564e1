#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>

#include "engine/random/additive_uniform.h"

namespace {

using vostik::ADDITIVE_GENERATOR_STATE;
using vostik::AdditiveGenerator;

constexpr std::uint64_t kMask = (std::uint64_t{1} << 30) - 1;

// C(n + 14, 15) modulo 2^30 from its product form, without the generator's
// recurrence: the product of the fifteen factors n .. n + 14 with their
// powers of two taken out, times the inverse of the odd part of 15!, times
// the remaining power of two.
std::uint64_t binomial15_mod(std::uint64_t n) {
    std::uint64_t odd = 1;
    int twos = 0;
    for (std::uint64_t f = n; f < n + 15; ++f) {
        std::uint64_t v = f;
        while ((v & 1) == 0) {
            v >>= 1;
            ++twos;
        }
        odd = (odd * (v & kMask)) & kMask;
    }
    // 15! = 2^11 * 638512875; the inverse of an odd number modulo 2^30 by
    // Newton's iteration.
    const std::uint64_t f15_odd = 638512875;
    std::uint64_t inv = f15_odd;  // correct to 3 bits
    for (int i = 0; i < 5; ++i) inv = (inv * (2 - f15_odd * inv)) & kMask;
    twos -= 11;
    std::uint64_t r = (odd * inv) & kMask;
    if (twos >= 30) return 0;
    return (r << twos) & kMask;
}

}  // namespace

TEST(AdditiveUniform, ClosedFormBinomialHelperAgreesWithExactValues) {
    // Exact binomials (from Python's math.comb) reduced modulo 2^30.
    EXPECT_EQ(binomial15_mod(1), 1u);
    EXPECT_EQ(binomial15_mod(2), 16u);
    EXPECT_EQ(binomial15_mod(3), 136u);
    EXPECT_EQ(binomial15_mod(1000), 245207184u);    // C(1014, 15) mod 2^30
    EXPECT_EQ(binomial15_mod(123456), 426178496u);  // C(123470, 15) mod 2^30
}

// From words (s, 0, ..., 0), draw n returns s * C(n + 14, 15) mod 2^30, times 2^-30.
TEST(AdditiveUniform, SingleSeededWordFollowsTheClosedForm) {
    for (const std::int32_t s : {1, 2, 7, 12345, 32768, 1073741823}) {
        AdditiveGenerator g;
        g.set_seed(s);
        for (std::uint64_t n = 1; n <= 200000; ++n) {
            const std::uint64_t word = (static_cast<std::uint64_t>(s) * binomial15_mod(n)) & kMask;
            ASSERT_EQ(g.ADDITIVE_UNIFORM(), static_cast<double>(word) / 1073741824.0)
                << "seed " << s << ", draw " << n;
        }
        EXPECT_EQ(g.state().words[0], s);  // word 1 never changes
    }
}

TEST(AdditiveUniform, FirstDrawsFromASeededWord) {
    AdditiveGenerator g;
    g.set_seed(5);
    EXPECT_EQ(g.ADDITIVE_UNIFORM(), 5.0 * 9.313225746154785e-10);
    EXPECT_EQ(g.ADDITIVE_UNIFORM(), 16.0 * 5.0 * 9.313225746154785e-10);
}

TEST(AdditiveUniform, AllZeroWordsDrawExactZero) {
    AdditiveGenerator g;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g.ADDITIVE_UNIFORM(), 0.0);
    EXPECT_EQ(g.state(), ADDITIVE_GENERATOR_STATE{});
}

// One draw word by word, with the sums reduced once below 2^30, from words at
// the top of their range.
TEST(AdditiveUniform, OneDrawAddsEachWordToTheNext) {
    ADDITIVE_GENERATOR_STATE s;
    for (int k = 0; k < 16; ++k) s.words[k] = 1073741823 - k;
    AdditiveGenerator g(s);
    ADDITIVE_GENERATOR_STATE expect = s;
    for (int k = 1; k < 16; ++k) {
        std::int64_t sum = std::int64_t{expect.words[k]} + expect.words[k - 1];
        if (sum >= 1073741824) sum -= 1073741824;
        expect.words[k] = static_cast<std::int32_t>(sum);
    }
    EXPECT_EQ(g.ADDITIVE_UNIFORM(), expect.words[15] / 1073741824.0);
    EXPECT_EQ(g.state(), expect);
}

// The words carry on across a new seed: only word 1 changes.
TEST(AdditiveUniform, ReseedingKeepsWordsTwoToSixteen) {
    AdditiveGenerator g;
    g.set_seed(11);
    for (int i = 0; i < 1000; ++i) g.ADDITIVE_UNIFORM();
    ADDITIVE_GENERATOR_STATE before = g.state();
    g.set_seed(32768);
    before.words[0] = 32768;
    EXPECT_EQ(g.state(), before);
}

TEST(AdditiveUniform, RejectsWordsOutsideTheModulus) {
    AdditiveGenerator g;
    EXPECT_THROW(g.set_seed(-1), std::invalid_argument);
    EXPECT_THROW(g.set_seed(1073741824), std::invalid_argument);
    ADDITIVE_GENERATOR_STATE s;
    s.words[9] = -3;
    EXPECT_THROW(AdditiveGenerator{s}, std::invalid_argument);
}

TEST(AdditiveUniform, SkipEqualsDrawing) {
    std::mt19937 pick(3);
    for (const std::uint64_t n : {0ull, 1ull, 2ull, 15ull, 16ull, 1000ull, 65537ull, 300001ull}) {
        ADDITIVE_GENERATOR_STATE s;
        for (auto& w : s.words) w = static_cast<std::int32_t>(pick() & kMask);
        AdditiveGenerator drawn(s), skipped(s);
        for (std::uint64_t i = 0; i < n; ++i) drawn.ADDITIVE_UNIFORM();
        skipped.skip(n);
        ASSERT_EQ(skipped.state(), drawn.state()) << "skip " << n;
        ASSERT_EQ(skipped.ADDITIVE_UNIFORM(), drawn.ADDITIVE_UNIFORM());
    }
}

TEST(AdditiveUniform, SkipsCompose) {
    ADDITIVE_GENERATOR_STATE s;
    for (int k = 0; k < 16; ++k) s.words[k] = 1000003 * (k + 1);
    const std::uint64_t a = 123456789012345ull, b = 987654321ull;
    AdditiveGenerator once(s), twice(s);
    once.skip(a + b);
    twice.skip(a);
    twice.skip(b);
    EXPECT_EQ(once.state(), twice.state());
    // A single seeded word skipped far ahead still follows the closed form.
    AdditiveGenerator g;
    g.set_seed(3);
    const std::uint64_t n = 4000000000ull;
    g.skip(n - 1);
    EXPECT_EQ(g.ADDITIVE_UNIFORM(), static_cast<double>((3 * binomial15_mod(n)) & kMask) / 1073741824.0);
}
