/*
 * Checks the covariance curves of each model type against closed forms worked out by hand, and the
 * distance grid the curves are sampled on. Each test builds its parameters with model(), so only
 * COV_TYPE and the field under test change between cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/comp_cova.h"

namespace vostik {
namespace {

// One shared parameter set with a sill of 2 and a1 of 10, so every closed form below is 2 times a
// function of h/10.
VariogramModel model(std::int32_t type) {
    VariogramModel m;
    m.COV_TYPE = type;
    m.SILL_1 = m.SILL_2 = 2.0f;
    m.NUGGET = 0.001f;
    m.a1 = 10.0f;
    m.MATERN_SHAPE = 0.666f;
    m.LOWER_CUT = 1.0f;
    m.UPPER_CUT = 20.0f;
    m.HURST = 0.25f;
    return m;
}

TEST(CompCova, DistancesCoverTheCountedRange) {
    // Range 40 split into 100 classes of width 0.4, each sampled at its centre: 0.2, 0.6, up to
    // 39.8.
    const std::vector<float> d = theoretical_distances(40.0f);
    ASSERT_EQ(d.size(), 100u);
    EXPECT_EQ(d[0], 0.2f);
    EXPECT_FLOAT_EQ(d[1], 0.6f);
    EXPECT_FLOAT_EQ(d[99], 39.8f);
}

TEST(CompCova, ClosedForms) {
    const VariogramModel e = model(1), s = model(3), g = model(4);
    // At h = 5, h/a1 = 0.5. Exponential gives exp(-0.5) and Gaussian gives exp(-0.25). Spherical
    // gives 1 - 1.5*0.5 + 0.5*0.125 = 0.3125.
    EXPECT_FLOAT_EQ(MODEL_COVA(e, 5.0f), 2.0f * std::exp(-0.5f));
    EXPECT_FLOAT_EQ(MODEL_COVA(s, 5.0f), 2.0f * 0.3125f);
    EXPECT_EQ(MODEL_COVA(s, 10.0f), 0.0f);  // at and beyond a1 the spherical model is 0
    EXPECT_EQ(MODEL_COVA(s, 15.0f), 0.0f);
    EXPECT_FLOAT_EQ(MODEL_COVA(g, 5.0f), 2.0f * std::exp(-0.25f));
    for (std::int32_t t : {1, 3, 4, 5}) EXPECT_EQ(theoretical_sill(model(t)), 2.0f);
    EXPECT_EQ(theoretical_sill(model(2)), 0.0f);  // no such model
    EXPECT_EQ(MODEL_COVA(model(2), 1.0f), 0.0f);
}

TEST(CompCova, MaternShapes) {
    VariogramModel m = model(5);
    m.MATERN_SHAPE = 0.5f;
    // Shape 0.5 must match the exponential bit for bit, not just nearly.
    for (float h : {0.2f, 3.0f, 17.5f}) EXPECT_EQ(MODEL_COVA(m, h), MODEL_COVA(model(1), h));
    m.MATERN_SHAPE = 1.5f;
    EXPECT_FLOAT_EQ(MODEL_COVA(m, 5.0f), 2.0f * 1.5f * std::exp(-0.5f));
    m.MATERN_SHAPE = 2.5f;
    EXPECT_FLOAT_EQ(MODEL_COVA(m, 5.0f), 2.0f * (1.5f + 0.25f / 3.0f) * std::exp(-0.5f));
    // Below 1e-8 the curve starts at the nugget.
    EXPECT_FLOAT_EQ(MODEL_COVA(model(5), 5e-9f), 2.0f - 0.001f);
    std::vector<float> v, c;
    // The first distance is 1e-6/100/2 = 5e-9, under the 1e-8 threshold, so it takes the nugget
    // branch.
    COMP_COVA(model(5), theoretical_distances(1e-6f), v, c);
    EXPECT_NEAR(v[0], 0.001f, 1e-6f);  // SILL - (SILL - NUGGET), rounded
}

TEST(CompCova, TpvSillIsTheVarianceBetweenTheCutoffs) {
    for (std::int32_t t : {6, 7}) {
        const VariogramModel m = model(t);
        // With HURST 0.25 the cuts enter as powers 2*0.25 = 0.5: sqrt(20) for the upper cut and 1
        // for the lower.
        const float expected = 0.5f * 2.0f / 0.25f * (std::sqrt(20.0f) - 1.0f);
        EXPECT_FLOAT_EQ(theoretical_sill(m), expected);
        // At distance 0 the covariance is the whole variance.
        EXPECT_NEAR(MODEL_COVA(m, 0.0f), expected, 1e-5f * expected);
        std::vector<float> v, c;
        COMP_COVA(m, theoretical_distances(40.0f), v, c);
        // The variogram must not fall as distance grows, allowing 1e-5 of rounding.
        for (std::size_t k = 1; k < v.size(); ++k) EXPECT_GE(v[k], v[k - 1] - 1e-5f);
    }
}

}  // namespace
}  // namespace vostik
