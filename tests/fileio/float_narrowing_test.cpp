/*
 * Tests narrow_to_float against round-to-nearest conversion from double to float. Magnitudes above
 * FLT_MAX are checked on both signs and around the boundary between FLT_MAX and infinity. A random
 * sweep and a few fixed values must match static_cast bit for bit inside the float range.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "fileio/float_mode.h"

namespace vostik::fileio {
namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Beyond the float range the result is what round-to-nearest gives: FLT_MAX
// below the midpoint to 2^128, infinity from the midpoint on.
TEST(NarrowToFloat, BeyondTheRange) {
    // FLT_MAX is 2^128 - 2^104 and its ulp is 2^104, so halfway to 2^128 is 2^128 - 2^103; the
    // double just below it still narrows to FLT_MAX.
    const double midpoint = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    struct Case {
        double in;
        float out;
    } cases[] = {
        {static_cast<double>(kMax), kMax},
        {std::nextafter(static_cast<double>(kMax), 1e300), kMax},
        {std::nextafter(midpoint, 0.0), kMax},
        {midpoint, kInf},
        {std::ldexp(1.0, 128), kInf},
        {1e39, kInf},
        {std::numeric_limits<double>::max(), kInf},
        {std::numeric_limits<double>::infinity(), kInf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(narrow_to_float(c.in)), std::bit_cast<std::uint32_t>(c.out))
            << c.in;
        // Negating both the input and the expected value checks the negative side with the same
        // rows. Comparing bits tells -FLT_MAX and -infinity apart exactly.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(narrow_to_float(-c.in)), std::bit_cast<std::uint32_t>(-c.out))
            << -c.in;
    }
    EXPECT_TRUE(std::isnan(narrow_to_float(std::numeric_limits<double>::quiet_NaN())));
}

// Within the range every value gives the bits of a plain conversion.
TEST(NarrowToFloat, WithinTheRangeLikeAPlainConversion) {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
    std::uniform_int_distribution<int> exponent(-160, 127);
    for (int i = 0; i < 200000; ++i) {
        const double v = std::ldexp(mantissa(rng), exponent(rng));
        // Magnitudes beyond FLT_MAX are left to the test above. Exponents down to -160 reach float
        // subnormals and values that round to zero.
        if (std::fabs(v) > static_cast<double>(kMax)) continue;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(narrow_to_float(v)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(v)))
            << v;
    }
    for (double v : {0.0, -0.0, 1.0, 0.1, 1e-40, -1e-46, 3.4028234e38}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(narrow_to_float(v)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(v)))
            << v;
    }
}

}  // namespace
}  // namespace vostik::fileio
