/*
 * Checks the single-point covariance routine MODEL_COVARIANCE for each model code against closed
 * forms, limits and edge cases. The helper `model` builds a record from the few fields a test
 * varies. `isotropic` supplies matrices under which distance is Euclidean, and `cov_at` reads the
 * covariance at distance h along y. The call also writes MAX_COVARIANCE into the record, so tests
 * read that field only after a call. The last two tests check that the general array form matches
 * the record form, and that nested structures are each measured with their own matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "covariance/covariance_model.h"
#include "covariance/platform_special.h"

namespace {

using namespace vostik;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Plain data that the generator and the front end fill and copy freely.
static_assert(std::is_standard_layout_v<COVARIANCE_MODEL>);
static_assert(std::is_trivially_copyable_v<COVARIANCE_MODEL>);
static_assert(std::is_aggregate_v<COVARIANCE_MODEL>);
static_assert(std::is_standard_layout_v<ROTATION_MATRICES>);
static_assert(std::is_trivially_copyable_v<ROTATION_MATRICES>);
// Eighteen doubles with no padding is what lets `r.VALUES` be passed as a plain array to the
// general form below.
static_assert(sizeof(ROTATION_MATRICES) == 18 * sizeof(double));

COVARIANCE_MODEL model(std::int32_t code, float nugget, float sill, float a1, float shape = 0.0f,
                       float lower = 0.0f) {
    COVARIANCE_MODEL m;
    m.MODEL_CODE = code;
    m.NUGGET = nugget;
    m.SILL = sill;
    m.a1 = a1;
    m.SHAPE_PARAM = shape;
    m.a1_lower = lower;
    return m;
}

// Isotropic matrices: distances are Euclidean.
ROTATION_MATRICES isotropic() {
    ROTATION_MATRICES r;
    // Zero angles and unit ratios on both matrices, so any distance the routine takes from either
    // matrix stays Euclidean.
    SET_ROTATION_MATRIX(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, COVARIANCE_MATRIX, r);
    SET_ROTATION_MATRIX(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, SEARCH_MATRIX, r);
    return r;
}

// Takes `m` by non-const reference because the call writes MAX_COVARIANCE into it. The points are
// (0,0,0) and (0,h,0), so the distance is h. The -99 start value would show if c were never
// written.
float cov_at(COVARIANCE_MODEL& m, float h) {
    float c = -99.0f;
    MODEL_COVARIANCE(0.0f, 0.0f, 0.0f, 0.0f, h, 0.0f, m, isotropic(), c);
    return c;
}

TEST(ModelCovariance, ZeroDistanceGivesNuggetPlusSill) {
    for (std::int32_t code : {1, 2, 3, 5, 6}) {
        auto m = model(code, 0.25f, 1.5f, 4.0f, 0.8f);
        float c;
        // Equal points take the zero branch, giving nugget plus sill: 0.25 + 1.5 = 1.75 for every
        // listed code.
        MODEL_COVARIANCE(3.0f, 4.0f, 5.0f, 3.0f, 4.0f, 5.0f, m, isotropic(), c);
        EXPECT_EQ(m.MAX_COVARIANCE, 1.75f) << code;
        EXPECT_EQ(c, 1.75f) << code;
        // Squared distance 0.9e-10 rounds below 1e-10: still the zero branch.
        EXPECT_EQ(cov_at(m, 0.9487e-5f), 1.75f) << code;
    }
}

TEST(ModelCovariance, JustAboveZeroHasNoNugget) {
    auto m = model(MODEL_EXPONENTIAL, 0.5f, 1.0f, 1.0f);
    // The squared distance 1.001e-5 squared is about 1.002e-10, just above the 1e-10 cut. So the
    // nugget is dropped, and the exponential gives a value just under the sill of 1.
    const float c = cov_at(m, 1.001e-5f);
    EXPECT_NEAR(c, 1.0f, 2e-5f);
    EXPECT_LT(c, 1.0f);
}

TEST(ModelCovariance, SphericalAtAndBeyondRange) {
    auto m = model(MODEL_SPHERICAL, 0.0f, 2.0f, 10.0f);
    // At or beyond the range a1 the spherical model is exactly 0. At h = 5, r = 0.5, so 1 -
    // 1.5*0.5 + 0.5*0.125 = 0.3125.
    EXPECT_EQ(cov_at(m, 10.0f), 0.0f);
    EXPECT_EQ(cov_at(m, 25.0f), 0.0f);
    EXPECT_FLOAT_EQ(cov_at(m, 5.0f), 2.0f * 0.3125f);
}

TEST(ModelCovariance, ExponentialAndGaussianUseA1AsScale) {
    auto e = model(MODEL_EXPONENTIAL, 0.0f, 1.0f, 3.0f);
    // a1 is the plain scale, with no extra factor. The exponential at h = a1 gives e^-1, and the
    // Gaussian at h = 2*a1 gives e^-(2^2) = e^-4.
    EXPECT_FLOAT_EQ(cov_at(e, 3.0f), std::exp(-1.0f));
    auto g = model(MODEL_GAUSSIAN, 0.0f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(cov_at(g, 6.0f), std::exp(-4.0f));
}

TEST(ModelCovariance, MaternClosedForms) {
    // nu = 0.5 is the exponential model, bit for bit.
    auto m = model(MODEL_MATERN, 0.0f, 1.3f, 2.0f, 0.5f);
    auto e = model(MODEL_EXPONENTIAL, 0.0f, 1.3f, 2.0f);
    // Exact equality, not near: the nu = 0.5 path must round the same as the exponential model.
    for (float h : {0.1f, 1.0f, 3.7f, 20.0f}) EXPECT_EQ(cov_at(m, h), cov_at(e, h));
    // The closed forms agree with the general form just beside their shapes.
    for (float nu : {0.5f, 1.5f, 2.5f}) {
        for (float h : {0.05f, 0.7f, 2.0f, 6.0f, 15.0f}) {
            auto closed = model(MODEL_MATERN, 0.0f, 1.0f, 2.0f, nu);
            // Shifting nu by 1e-5 moves off the closed form onto the general form, which must then
            // agree within a relative 1e-4.
            auto near = model(MODEL_MATERN, 0.0f, 1.0f, 2.0f, nu + 1e-5f);
            const float c = cov_at(closed, h), n = cov_at(near, h);
            EXPECT_NEAR(n, c, 1e-4f * c + 1e-7f) << "nu " << nu << " h " << h;
        }
    }
    // Closed form at nu = 1.5: (1 + r) e^(-r).
    auto m15 = model(MODEL_MATERN, 0.0f, 1.0f, 2.0f, 1.5f);
    // Here r = h/a1 = 3/2 = 1.5, so (1 + r) e^-r = 2.5 e^-1.5. For nu = 2.5 the form is (1 + r +
    // r^2/3) e^-r, giving 1 + 1.5 + 0.75.
    EXPECT_FLOAT_EQ(cov_at(m15, 3.0f), 2.5f * std::exp(-1.5f));
    auto m25 = model(MODEL_MATERN, 0.0f, 1.0f, 2.0f, 2.5f);
    EXPECT_FLOAT_EQ(cov_at(m25, 3.0f), (2.5f + 0.75f) * std::exp(-1.5f));
}

TEST(ModelCovariance, MaternGeneralFormWhereSinglePrecisionFails) {
    // With nu = 40, Gamma(40) 2^39 is beyond single precision: the plain
    // single-precision products give 0 or not a number. The covariance is
    // formed in double instead and stays a proper correlation.
    auto m = model(MODEL_MATERN, 0.0f, 1.0f, 1.0f, 40.0f);
    // Starting at 1, the sill, each value must be a normal float (not 0, subnormal, infinite or
    // NaN) and no larger than the one before. Near zero, r = 0.01 gives 1 - 1e-4/(4*39) = 1 -
    // 1e-4/156.
    float previous = 1.0f;
    for (float h : {0.01f, 0.5f, 2.0f, 5.0f, 10.0f, 20.0f}) {
        const float c = cov_at(m, h);
        EXPECT_TRUE(std::isnormal(c)) << h << " " << c;
        EXPECT_LE(c, previous) << h;
        previous = c;
    }
    // Near zero a Matern of large shape is 1 - r^2 / (4 (nu - 1)).
    EXPECT_NEAR(cov_at(m, 0.01f), 1.0f - 0.0001f / 156.0f, 1e-6f);
    // The three-factor product of single precision is used where it works.
    const float x = 0.8f;
    const double nu = 0.6;
    // Each of the three factors is cast to float before the float products, in this order. With a1
    // = 1, x is h = 0.8 itself, so EXPECT_EQ demands the same rounding as the routine.
    const float expected = (1.0f / static_cast<float>(DGAMMA(nu) * std::exp2(nu - 1.0))) *
                           static_cast<float>(std::pow(static_cast<double>(x), nu)) *
                           static_cast<float>(BESSEL_K(nu, x));
    auto g = model(MODEL_MATERN, 0.0f, 1.0f, 1.0f, 0.6f);
    EXPECT_EQ(cov_at(g, 0.8f), expected);
    // Where the true value underflows single precision the result is 0.
    auto far = model(MODEL_MATERN, 0.0f, 1.0f, 1.0f, 0.7f);
    // At h = 150 the true value is below the float range, so the result must be exactly 0. An
    // infinite distance argument to MATERN_GENERAL_FORM likewise gives 0, not NaN.
    EXPECT_EQ(cov_at(far, 150.0f), 0.0f);
    EXPECT_EQ(MATERN_GENERAL_FORM(1.0f, std::numeric_limits<float>::infinity(), 3.3), 0.0f);
}

TEST(ModelCovariance, TpvVarianceAndZeroLag) {
    // Upper cut a1 = 10, lower cut 4, shape 0.5, so the variance is sill*(10^0.5 - 4^0.5)/0.5 =
    // 2(sqrt 10 - 2), plus the 0.1 nugget.
    auto m = model(MODEL_TPV_EXPONENTIAL, 0.1f, 1.0f, 10.0f, 0.5f, 4.0f);
    float c;
    MODEL_COVARIANCE(1, 1, 1, 1, 1, 1, m, isotropic(), c);
    EXPECT_NEAR(m.MAX_COVARIANCE, 0.1f + 2.0f * (std::sqrt(10.0f) - 2.0f), 1e-6f);
    // Formed as NUGGET + (SILL a1^s)/s - (SILL a1_lower^s)/s, in this order.
    const float upper = (1.0f * powf(10.0f, 0.5f)) / 0.5f;
    const float lower = (1.0f * powf(4.0f, 0.5f)) / 0.5f;
    // Exact equality holds only if the sum is formed in this order in float.
    EXPECT_EQ(m.MAX_COVARIANCE, (0.1f + upper) - lower);
    EXPECT_EQ(c, m.MAX_COVARIANCE);
    // Just off zero, without the nugget, the kernels give the same variance.
    EXPECT_NEAR(cov_at(m, 1e-4f), 2.0f * (std::sqrt(10.0f) - 2.0f), 1e-3f);
    // At h = 0 each kernel gives C L^s / s = 1 * 10^0.5 / 0.5 = 2 sqrt 10. The model subtracts the
    // same kernel taken at the lower cut.
    for (auto* kernel : {&TPV_COVARIANCE_EXP, &TPV_COVARIANCE_GAUSS}) {
        float r = 0.0f;
        kernel(0.0f, 1.0f, 10.0f, 0.5f, r);
        EXPECT_NEAR(r, 2.0f * std::sqrt(10.0f), 2e-6f);
    }
}

TEST(ModelCovariance, TpvShapesOutsideTheRangeAreNotANumber) {
    // The exponential kernel accepts shapes strictly between 0 and 1; 0, negatives, 1 and above,
    // and NaN give NaN. The Gaussian kernel below allows up to but not including 2.
    for (float s : {0.0f, -0.2f, 1.0f, 1.5f, NaN}) {
        float r = 0.0f;
        TPV_COVARIANCE_EXP(2.0f, 1.0f, 10.0f, s, r);
        EXPECT_TRUE(std::isnan(r)) << s;
    }
    for (float s : {0.0f, -0.2f, 2.0f, 3.0f, NaN}) {
        float r = 0.0f;
        TPV_COVARIANCE_GAUSS(2.0f, 1.0f, 10.0f, s, r);
        EXPECT_TRUE(std::isnan(r)) << s;
    }
    // Inside the range, Gaussian modes take shapes up to 2.
    float r = 0.0f;
    TPV_COVARIANCE_GAUSS(2.0f, 1.0f, 10.0f, 1.5f, r);
    EXPECT_TRUE(std::isfinite(r));
}

TEST(ModelCovariance, TpvWithoutLowerCutOff) {
    for (auto* kernel : {&TPV_COVARIANCE_EXP, &TPV_COVARIANCE_GAUSS}) {
        for (float h : {0.0f, 1.0f, 50.0f}) {
            float r = -1.0f;
            // With L = 0 the kernel is exactly 0 at every distance, including h = 0.
            kernel(h, 1.0f, 0.0f, 0.5f, r);
            EXPECT_EQ(r, 0.0f) << h;
        }
    }
    // A lower cut of 0 makes the model's covariance equal the upper kernel alone, bit for bit.
    auto m = model(MODEL_TPV_GAUSSIAN, 0.0f, 1.0f, 10.0f, 0.5f, 0.0f);
    const float c = cov_at(m, 3.0f);
    float upper;
    TPV_COVARIANCE_GAUSS(3.0f, 1.0f, 10.0f, 0.5f, upper);
    EXPECT_EQ(c, upper);
}

TEST(ModelCovariance, PowerHoleEffectAndUnknownCodes) {
    // At h = 4 the value is 999 - sill*4^a1 = 999 - 2*8. At zero the nugget is added to 999,
    // giving 999.5.
    auto p = model(MODEL_POWER, 0.5f, 2.0f, 1.5f);
    EXPECT_FLOAT_EQ(cov_at(p, 0.0f), 999.5f);
    EXPECT_FLOAT_EQ(cov_at(p, 4.0f), 999.0f - 2.0f * 8.0f);
    // These two points match sill*cos(pi h / a1): cos(pi) = -1 at h = 2 and cos(pi/2) = 0 at h =
    // 1.
    auto hole = model(MODEL_HOLE_EFFECT, 0.0f, 1.0f, 2.0f);
    EXPECT_NEAR(cov_at(hole, 2.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(cov_at(hole, 1.0f), 0.0f, 1e-6f);
    // Unknown codes add no structure: 0 off zero, only the nugget at zero, and MAX_COVARIANCE
    // equals the nugget.
    for (std::int32_t code : {0, 9, -1}) {
        auto u = model(code, 0.3f, 1.0f, 2.0f);
        EXPECT_EQ(cov_at(u, 1.0f), 0.0f);
        EXPECT_EQ(cov_at(u, 0.0f), 0.3f);
        EXPECT_EQ(u.MAX_COVARIANCE, 0.3f);
    }
}

TEST(ModelCovariance, ZeroRangeGivesZeroBeyondZeroDistance) {
    // A range of 0 gives 0 beyond zero distance, not the NaN a division h/0 could give.
    for (std::int32_t code : {1, 2, 3}) {
        auto m = model(code, 0.0f, 1.0f, 0.0f);
        EXPECT_EQ(cov_at(m, 0.5f), 0.0f) << code;
    }
}

TEST(ModelCovariance, GeneralAndRecordFormsAgree) {
    auto m = model(MODEL_MATERN, 0.2f, 1.1f, 3.0f, 1.2f);
    m.theta_1 = 25.0f;
    m.theta_2 = -10.0f;
    m.theta_3 = 40.0f;
    m.RATIO_2 = 0.6f;
    m.RATIO_3 = 0.3f;
    ROTATION_MATRICES r;
    SET_ROTATION_MATRIX(m.theta_1, m.theta_2, m.theta_3, m.RATIO_2, m.RATIO_3, 1, r);
    SET_ROTATION_MATRIX(0, 0, 0, 1, 1, 2, r);
    const std::int32_t counts[1] = {1};
    float cmax = 0, c = 0, c2 = 0, cmax2 = 0;
    // The same single structure, passed as separate arrays with the matrices as a flat VALUES
    // array, must give the record form's exact results.
    MODEL_COVARIANCE(1.0f, 2.0f, 0.5f, -0.5f, 1.0f, 1.5f, 1, counts, 1, &m.NUGGET, &m.MODEL_CODE,
                     &m.SILL, &m.a1, 1, 2, r.VALUES, cmax, c, m.SHAPE_PARAM, m.a1_lower);
    // The ten-argument record form writes the maximum to a separate output, so it accepts a const
    // model.
    const COVARIANCE_MODEL& shared = m;
    MODEL_COVARIANCE(1.0f, 2.0f, 0.5f, -0.5f, 1.0f, 1.5f, shared, r, cmax2, c2);
    EXPECT_EQ(c, c2);
    EXPECT_EQ(cmax, cmax2);
    // Maximum is nugget plus sill: 0.2 + 1.1 = 1.3. Distinct points drop the nugget, so c lies
    // strictly between 0 and the sill.
    EXPECT_FLOAT_EQ(cmax, 1.3f);
    EXPECT_GT(c, 0.0f);
    EXPECT_LT(c, 1.1f);
}

TEST(ModelCovariance, NestedStructuresUseTheirOwnMatrices) {
    // Two structures of one variogram: the second is measured with matrix 2.
    ROTATION_MATRICES r;
    // Azimuth 90 puts the principal axis along x. Matrix 1 keeps a unit step along y at length 1.
    // Matrix 2, with ratio 0.5, doubles it to 2.
    SET_ROTATION_MATRIX(90.0f, 0, 0, 1, 1, 1, r);
    SET_ROTATION_MATRIX(90.0f, 0, 0, 0.5f, 0.5f, 2, r);
    const std::int32_t counts[1] = {2};
    const float nuggets[1] = {0.0f};
    const std::int32_t codes[2] = {MODEL_EXPONENTIAL, MODEL_EXPONENTIAL};
    const float sills[2] = {1.0f, 2.0f};
    const float ranges[2] = {1.0f, 1.0f};
    float cmax, c;
    MODEL_COVARIANCE(0, 0, 0, 0, 1.0f, 0, 1, counts, 2, nuggets, codes, sills, ranges, 1, 2,
                     r.VALUES, cmax, c, 0.0f, 0.0f);
    // Zero nugget, so the maximum is the sum of the sills, 1 + 2. The covariance is 1*e^-1 from
    // structure 1 plus 2*e^-2 from structure 2.
    EXPECT_FLOAT_EQ(cmax, 3.0f);
    EXPECT_NEAR(c, std::exp(-1.0f) + 2.0f * std::exp(-2.0f), 1e-6f);
}

}  // namespace
