/*
 * Tests INVERSE_NORMAL, which turns a probability p into a single-precision standard normal
 * deviate and takes p by reference, so it can write a clamped value back. It has two call forms:
 * one returns the float, the other fills a float and a status. The checks cover the exact
 * coefficients and bounds, a CSV table of scipy values, the result at one half, clamping outside
 * the bounds, and the sign and symmetry near the middle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random/inverse_normal.h"

namespace {

using vostik::INVERSE_NORMAL;

// One table row: the probability, scipy's deviate in double precision, and the float result
// widened to double, which must match bit for bit.
struct Row {
    double p, ndtri, z_expected;
};

// tests/engine/random/data/inverse_normal_reference.csv, written by the script
// beside it from scipy's ndtri.
std::vector<Row> reference_table() {
    const std::string path = std::string(VOSTIK_SOURCE_DIR) + "/tests/engine/random/data/inverse_normal_reference.csv";
    std::ifstream in(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. If the file
    // fails to open, the table comes back empty and the size check in the caller fails.
    EXPECT_TRUE(in) << "cannot open " << path;
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Skips blank lines, '#' comments and the header line that starts with 'p'. Every other
        // line must hold three comma-separated numbers, or std::stod throws.
        if (line.empty() || line[0] == '#' || line[0] == 'p') continue;
        std::istringstream fields(line);
        std::string a, b, c;
        std::getline(fields, a, ',');
        std::getline(fields, b, ',');
        std::getline(fields, c, ',');
        rows.push_back({std::stod(a), std::stod(b), std::stod(c)});
    }
    return rows;
}

}  // namespace

TEST(InverseNormal, CoefficientsAreThePublishedOnesInSinglePrecision) {
    using C = vostik::InverseNormalCoefficients;
    EXPECT_EQ(C::p0, -0.3222324252128601);
    EXPECT_EQ(C::p1, -1.0);
    EXPECT_EQ(C::p2, -0.3422420918941498);
    EXPECT_EQ(C::p3, -0.020423121750354767);
    EXPECT_EQ(C::p4, -0.00004536422056844458);
    EXPECT_EQ(C::q0, 0.09934846311807632);
    EXPECT_EQ(C::q1, 0.5885815620422363);
    EXPECT_EQ(C::q2, 0.5311034917831421);
    EXPECT_EQ(C::q3, 0.10353775322437286);
    EXPECT_EQ(C::q4, 0.0038560701068490744);
    EXPECT_EQ(vostik::INVERSE_NORMAL_LOWER, 1.000000013351432e-10);
    EXPECT_EQ(vostik::INVERSE_NORMAL_UPPER, 0.9999999999);
}

// Against scipy's ndtri: within the approximation's own error (below 3.8e-8
// with these coefficients) plus the rounding of the result to single
// precision; and bit for bit against the steps transcribed in the script.
TEST(InverseNormal, AgreesWithScipyWithinTheApproximationError) {
    const auto rows = reference_table();
    ASSERT_GT(rows.size(), 500u);
    double worst = 0.0;
    for (const auto& r : rows) {
        double p = r.p;
        const float z = INVERSE_NORMAL(p);
        EXPECT_EQ(p, r.p) << "an in-range p is not changed";
        // Half the float spacing at |ndtri|, the most that rounding to single precision can add.
        // For example, at 1.96 the spacing is 2^-23, so half_ulp is about 6e-8.
        const double half_ulp = 0.5 * (std::nextafter(std::fabs(static_cast<float>(r.ndtri)), 10.0f) -
                                       std::fabs(static_cast<float>(r.ndtri)));
        const double err = std::fabs(static_cast<double>(z) - r.ndtri);
        EXPECT_LE(err, 3.8e-8 + 1.01 * half_ulp) << "p = " << r.p;
        EXPECT_EQ(static_cast<double>(z), r.z_expected) << "p = " << r.p;
        worst = std::max(worst, err);
    }
    RecordProperty("worst_abs_error", std::to_string(worst));
}

TEST(InverseNormal, ValueAtOneHalfIsExactlyZero) {
    double p = 0.5;
    float z = 1.0f;
    std::int32_t status = 7;
    INVERSE_NORMAL(p, z, status);
    EXPECT_EQ(z, 0.0f);
    // Checks that the result is +0, not -0.
    EXPECT_FALSE(std::signbit(z));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p, 0.5);
}

TEST(InverseNormal, ClampsAndWritesTheBoundBack) {
    struct Case {
        double p, clamped;
        float sign;
    };
    const Case cases[] = {
        {0.0, 1.000000013351432e-10, -1.0f},
        {-3.0, 1.000000013351432e-10, -1.0f},
        {1e-12, 1.000000013351432e-10, -1.0f},
        {1.0, 0.9999999999, 1.0f},
        {2.5, 0.9999999999, 1.0f},
    };
    // The bounds are passed by reference as well. Their deviates are what every clamped input must
    // give exactly.
    double at_lower = 1.000000013351432e-10, at_upper = 0.9999999999;
    const float z_lower = INVERSE_NORMAL(at_lower), z_upper = INVERSE_NORMAL(at_upper);
    EXPECT_NEAR(z_lower, -6.3613409, 1e-6);
    EXPECT_NEAR(z_upper, 6.3613409, 1e-5);
    for (const auto& c : cases) {
        double p = c.p;
        float z = 0.0f;
        std::int32_t status = 5;
        INVERSE_NORMAL(p, z, status);
        EXPECT_EQ(p, c.clamped) << "p = " << c.p;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(z, c.sign < 0 ? z_lower : z_upper) << "p = " << c.p;
    }
    // The bounds themselves are not moved.
    EXPECT_EQ(at_lower, 1.000000013351432e-10);
    EXPECT_EQ(at_upper, 0.9999999999);
}

TEST(InverseNormal, FamiliarQuantiles) {
    double p = 0.975;
    EXPECT_NEAR(INVERSE_NORMAL(p), 1.959964, 1e-6);
    p = 0.025;
    EXPECT_NEAR(INVERSE_NORMAL(p), -1.959964, 1e-6);
}

// Just above one half, where p and 1 - p agree in single precision, the
// deviate is taken as negative; a little further up it is positive.
TEST(InverseNormal, SignJustAboveOneHalf) {
    double p = 0.5 + 1e-9;
    EXPECT_LT(INVERSE_NORMAL(p), 0.0f);
    p = 0.5 + 1e-6;
    EXPECT_GT(INVERSE_NORMAL(p), 0.0f);
    p = 0.5 - 1e-9;
    EXPECT_LT(INVERSE_NORMAL(p), 0.0f);
}

TEST(InverseNormal, AntisymmetricUpToRounding) {
    for (double p : {1e-9, 1e-4, 0.01, 0.1, 0.3, 0.49}) {
        double lo = p, hi = 1.0 - p;
        const float a = INVERSE_NORMAL(lo), b = INVERSE_NORMAL(hi);
        EXPECT_LT(a, 0.0f);
        EXPECT_GT(b, 0.0f);
        // The 2e-6 relative part plus the 1e-7 absolute part allows for both results being rounded
        // to float, including near zero, where |b| is small.
        EXPECT_NEAR(a, -b, 2e-6 * std::fabs(b) + 1e-7) << "p = " << p;
    }
}
