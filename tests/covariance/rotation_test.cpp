#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "covariance/rotation.h"

namespace {

using namespace vostik;

ROTATION_MATRICES make(float az, float dip, float third, float r1, float r2, int number = 1) {
    ROTATION_MATRICES m;
    SET_ROTATION_MATRIX(az, dip, third, r1, r2, number, m);
    return m;
}

TEST(Rotation, EqualPointsGiveExactlyZero) {
    const auto m = make(37.0f, 12.0f, -25.0f, 0.3f, 0.2f);
    EXPECT_EQ(ANISOTROPIC_SQ_DISTANCE(1.5f, -2.25f, 7.0f, 1.5f, -2.25f, 7.0f, 1, m), 0.0);
}

TEST(Rotation, IsotropicIsEuclidean) {
    const auto m = make(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    const double rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(1, i, j), rows[i - 1][j - 1], 1e-7);
    const double d2 = ANISOTROPIC_SQ_DISTANCE(1.0f, 2.0f, 3.0f, -2.0f, 6.0f, 15.0f, 1, m);
    EXPECT_NEAR(d2, 9.0 + 16.0 + 144.0, 169.0 * 1e-6);
}

TEST(Rotation, AzimuthIsClockwiseFromY) {
    // The principal axis with azimuth a and dip d is
    // (cos d sin a, cos d cos a, sin d); with ratios of 0.01 a unit step along
    // it keeps length 1 while any other direction grows a hundredfold.
    struct Case { float az, dip; };
    for (const Case c : {Case{0, 0}, Case{90, 0}, Case{30, 0}, Case{200, 25}, Case{-45, -30}}) {
        const auto m = make(c.az, c.dip, 10.0f, 0.01f, 0.01f);
        const double a = c.az * M_PI / 180.0, d = c.dip * M_PI / 180.0;
        const float ux = static_cast<float>(std::cos(d) * std::sin(a));
        const float uy = static_cast<float>(std::cos(d) * std::cos(a));
        const float uz = static_cast<float>(std::sin(d));
        EXPECT_NEAR(ANISOTROPIC_SQ_DISTANCE(ux, uy, uz, 0, 0, 0, 1, m), 1.0, 1e-3)
            << "azimuth " << c.az << " dip " << c.dip;
        EXPECT_NEAR(m(1, 1, 1), ux, 1e-6);
        EXPECT_NEAR(m(1, 1, 2), uy, 1e-6);
        EXPECT_NEAR(m(1, 1, 3), uz, 1e-6);
    }
}

TEST(Rotation, AzimuthBranches) {
    // 270 takes the second expression, 269.9 the first; -90 and 270 are the
    // same direction.
    const auto m270 = make(270.0f, 10.0f, 5.0f, 0.5f, 0.25f);
    const auto m_90 = make(-90.0f, 10.0f, 5.0f, 0.5f, 0.25f);
    const auto m2699 = make(269.9f, 10.0f, 5.0f, 0.5f, 0.25f);
    const float alpha270 = 180.0f * 0.017453292f;
    EXPECT_EQ(m270(1, 1, 1), static_cast<double>(cosf(-10.0f * 0.017453292f)) *
                                 static_cast<double>(cosf(alpha270)));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NEAR(m270(1, i, j), m_90(1, i, j), 1e-6);
            EXPECT_NEAR(m270(1, i, j), m2699(1, i, j), 1e-2);
        }
}

TEST(Rotation, RatiosScaleTheMinorAxes) {
    // Azimuth 90: principal axis along x, second axis along y (row 2 is
    // (0, 1/ratio, 0) up to sign), third along z.
    const auto m = make(90.0f, 0.0f, 0.0f, 0.5f, 0.25f);
    EXPECT_NEAR(ANISOTROPIC_SQ_DISTANCE(2, 0, 0, 0, 0, 0, 1, m), 4.0, 1e-6);
    EXPECT_NEAR(ANISOTROPIC_SQ_DISTANCE(0, 2, 0, 0, 0, 0, 1, m), 16.0, 1e-5);  // quadrupled
    EXPECT_NEAR(ANISOTROPIC_SQ_DISTANCE(0, 0, 2, 0, 0, 0, 1, m), 64.0, 1e-5);
}

TEST(Rotation, SmallZeroAndNanRatiosAreFloored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float bad : {0.0f, -3.0f, 1e-30f, nan}) {
        const auto m = make(90.0f, 0.0f, 0.0f, bad, bad);
        EXPECT_EQ(std::fabs(m(1, 2, 2)), 1.0 / static_cast<double>(1e-20f))
            << "ratio " << bad;
        const double d2 = ANISOTROPIC_SQ_DISTANCE(0, 1, 0, 0, 0, 0, 1, m);
        EXPECT_TRUE(std::isfinite(d2));
        EXPECT_NEAR(d2, 1e40, 1e34);
        EXPECT_NEAR(ANISOTROPIC_SQ_DISTANCE(3, 0, 0, 0, 0, 0, 1, m), 9.0, 1e-5);
    }
}

TEST(Rotation, OnlyTheNamedMatrixIsWritten) {
    ROTATION_MATRICES m;
    for (double& v : m.VALUES) v = 7.0;
    SET_ROTATION_MATRIX(10.0f, 20.0f, 30.0f, 0.5f, 0.5f, 2, m);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(m(1, i, j), 7.0);
            EXPECT_NE(m(2, i, j), 7.0);
        }
    // Layout: matrix number fastest, then row, then column.
    EXPECT_EQ(&m(2, 1, 1) - &m(1, 1, 1), 1);
    EXPECT_EQ(&m(1, 2, 1) - &m(1, 1, 1), 2);
    EXPECT_EQ(&m(1, 1, 2) - &m(1, 1, 1), 6);
    // Matrix 2 measures the same as an identical matrix 1.
    const auto one = make(10.0f, 20.0f, 30.0f, 0.5f, 0.5f);
    EXPECT_EQ(ANISOTROPIC_SQ_DISTANCE(1, 2, 3, 4, 5, 6, 2, m),
              ANISOTROPIC_SQ_DISTANCE(1, 2, 3, 4, 5, 6, 1, one));
}

TEST(Rotation, RotationPreservesLengthWithUnitRatios) {
    const auto m = make(33.0f, -41.0f, 77.0f, 1.0f, 1.0f);
    const double d2 = ANISOTROPIC_SQ_DISTANCE(1.0f, -2.0f, 2.0f, 0, 0, 0, 1, m);
    EXPECT_NEAR(d2, 9.0, 9.0 * 1e-6);
}

}  // namespace
