#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "covariance/platform_special.h"

namespace {

using namespace vostik;

TEST(PlatformSpecial, GammaOfDouble) {
    EXPECT_DOUBLE_EQ(DGAMMA(5.0), 24.0);
    EXPECT_NEAR(DGAMMA(0.5), std::sqrt(M_PI), 1e-15);
    EXPECT_TRUE(std::isinf(DGAMMA(200.0)));
}

TEST(PlatformSpecial, BesselKDirectAtLargeArguments) {
    // e^x K divided by e^x would give not a number from x = 710 on.
    for (double x : {700.0, 710.0, 750.0, 5000.0, 1e6}) {
        const double k = BESSEL_K(0.6, x);
        EXPECT_FALSE(std::isnan(k)) << x;
        EXPECT_GE(k, 0.0) << x;
    }
    EXPECT_NEAR(BESSEL_K(0.5, 2.0), std::sqrt(M_PI / 4.0) * std::exp(-2.0), 1e-15);
    // ln K keeps its value where K underflows: K_1/2(x) = sqrt(pi/(2x)) e^-x.
    EXPECT_NEAR(LOG_BESSEL_K(0.5, 2000.0), 0.5 * std::log(M_PI / 4000.0) - 2000.0, 1e-9);
    EXPECT_NEAR(LOG_BESSEL_K(-0.5, 2.0), std::log(BESSEL_K(0.5, 2.0)), 1e-14);
}

TEST(PlatformSpecial, NoExceptionLeaves) {
    EXPECT_TRUE(std::isnan(BESSEL_K(1.0, -1.0)));
    EXPECT_TRUE(std::isnan(BESSEL_K(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(BESSEL_K(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_TRUE(std::isnan(LOG_BESSEL_K(1.0, -2.0)));
    EXPECT_EQ(BESSEL_K(2.0, std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_GE(BESSEL_K(3.0, 3e4), 0.0);  // beyond the library's iteration limit
}

TEST(PlatformSpecial, ScaledSequence) {
    double v[3];
    std::int32_t status = -1;
    MMBSKR(2.0, 0.5, 3, v, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(v[0], std::sqrt(M_PI / 4.0), 1e-15);
    EXPECT_NEAR(v[1], std::sqrt(M_PI / 4.0) * 1.5, 1e-14);  // K_3/2 = K_1/2 (1 + 1/x)
    EXPECT_NEAR(v[2], std::exp(2.0) * std::cyl_bessel_k(2.5, 2.0), 1e-13);
    // Scaled values stay finite at large x.
    MMBSKR(800.0, 0.3, 1, v, status);
    EXPECT_EQ(status, 0);
    // sqrt(pi/(2x)) (1 + (4 nu^2 - 1)/(8x) + ...)
    const double lead = std::sqrt(M_PI / 1600.0) * (1.0 + (4.0 * 0.09 - 1.0) / 6400.0);
    EXPECT_NEAR(v[0], lead, 1e-7 * lead);
    MMBSKR(-1.0, 0.3, 1, v, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(std::isnan(v[0]));
}

}  // namespace
