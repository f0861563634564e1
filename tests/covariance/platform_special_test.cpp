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

}  // namespace
