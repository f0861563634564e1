#include <gtest/gtest.h>

#include <cmath>

#include "frontend/experimental_variogram.h"
#include "tests/frontend/g_fields_fixture.h"

namespace vostik {
namespace {

// The loop over all pairs of distinct cells, step by step as the variogram
// is defined: single-precision centres, double distance rounded to single,
// single-precision class quotient, double sums.
struct Direct {
    std::vector<std::int64_t> n;
    std::vector<double> lag, sum;
};

Direct direct_variogram(const std::vector<double>& val, std::int32_t nx, std::int32_t ny,
                        std::int32_t nz, float dx, float dy, const LagClasses& c) {
    const std::size_t N = val.size();
    std::vector<double> xg(N), yg(N);
    std::size_t l = 0;
    for (std::int32_t iz = 1; iz <= nz; ++iz)
        for (std::int32_t iy = 1; iy <= ny; ++iy)
            for (std::int32_t ix = 1; ix <= nx; ++ix, ++l) {
                xg[l] = static_cast<double>((static_cast<float>(ix) - 0.5f) * dx);
                yg[l] = static_cast<double>((static_cast<float>(iy) - 0.5f) * dy);
            }
    Direct d;
    d.n.assign(static_cast<std::size_t>(c.NB_LAG), 0);
    d.lag.assign(d.n.size(), 0.0);
    d.sum.assign(d.n.size(), 0.0);
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j) {
            const float dist = static_cast<float>(std::sqrt((xg[i] - xg[j]) * (xg[i] - xg[j]) +
                                                            (yg[i] - yg[j]) * (yg[i] - yg[j])));
            if (!(dist < c.D)) continue;
            const std::size_t k = static_cast<std::size_t>(static_cast<std::int32_t>(dist / c.W));
            d.n[k] += 1;
            d.lag[k] += dist;
            d.sum[k] += (val[j] - val[i]) * (val[j] - val[i]);
        }
    return d;
}

struct Grid {
    std::int32_t nx, ny, nz;
    float dx, dy, dz;
    double mean;
};

TEST(ExperimentalVariogram, AgreesWithTheAllPairsLoop) {
    const Grid grids[] = {
        {40, 40, 1, 2.5f, 2.0f, 1.0f, 0.0},      // the default grid of a new project
        {40, 40, 1, 2.5f, 2.5f, 1.0f, 5.0},      // D/W = 8 exactly: class 9 stays empty
        {37, 23, 1, 0.1f, 0.1f, 1.0f, -3.0},     // centres that round: pairs on class edges
        {31, 29, 1, 0.3f, 0.7f, 1.0f, 100.0},    // awkward sizes, a large mean
        {12, 9, 4, 1.1f, 0.9f, 3.0f, 0.0},       // layers: W looks at DZ, distances do not
        {1, 30, 3, 1.0f, 0.2f, 0.05f, 1.0},      // a single column
        {7, 1, 1, 1.0f, 1.0f, 1.0f, 0.0},        // a single row: D = 0.5, one class
    };
    unsigned seed = 1;
    for (const Grid& g : grids) {
        const std::size_t N = static_cast<std::size_t>(g.nx) * g.ny * g.nz;
        const std::vector<double> val = vostik_test::normal_values(N, seed++, g.mean, 1.0);
        const ExperimentalVariogramResult r =
            EXPERIMENTAL_VARIOGRAM(val, g.nx, g.ny, g.nz, g.dx, g.dy, g.dz);
        const Direct d = direct_variogram(val, g.nx, g.ny, g.nz, g.dx, g.dy, r.classes);
        ASSERT_EQ(r.NB_VAL.size(), d.n.size());
        for (std::size_t k = 0; k < d.n.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << "grid " << g.nx << "x" << g.ny << "x" << g.nz
                                              << " dx " << g.dx << " class " << k + 1);
            EXPECT_EQ(r.NB_VAL[k], d.n[k]);
            if (d.n[k] > 0) {
                const double n = static_cast<double>(d.n[k]);
                EXPECT_NEAR(r.V_LAG[k], d.lag[k] / n, 1e-12 * d.lag[k] / n);
                EXPECT_NEAR(r.V_EXP[k], d.sum[k] / n * 0.5, 1e-9 * d.sum[k] / n * 0.5);
            } else {
                EXPECT_EQ(r.V_LAG[k], static_cast<double>((static_cast<float>(k + 1) - 0.5f) * r.classes.W));
                EXPECT_EQ(r.V_EXP[k], 0.0);
            }
        }
    }
}

TEST(ExperimentalVariogram, LagClassesOfTheDefaultGrids) {
    const LagClasses a = lag_classes_of(40, 40, 1, 2.5f, 2.0f, 1.0f);
    EXPECT_EQ(a.D, 40.0f);
    EXPECT_EQ(a.W, 6.25f);
    EXPECT_EQ(a.NB_LAG, 7);
    const LagClasses b = lag_classes_of(40, 40, 1, 2.5f, 2.5f, 1.0f);
    EXPECT_EQ(b.D, 50.0f);
    EXPECT_EQ(b.NB_LAG, 9);
    EXPECT_EQ(lag_classes_of(40, 40, 2, 2.5f, 2.5f, 5.0f).W, 12.5f);  // DZ counts when NZ > 1
    EXPECT_EQ(lag_classes_of(40, 40, 1, 2.5f, 2.5f, 5.0f).W, 6.25f);  // and not otherwise
    EXPECT_THROW(lag_classes_of(0, 40, 1, 1.0f, 1.0f, 1.0f), std::invalid_argument);
    EXPECT_THROW(lag_classes_of(4, 4, 1, 0.0f, 1.0f, 1.0f), std::invalid_argument);
    EXPECT_THROW(lag_classes_of(4, 4, 1, 1.0f, NAN, 1.0f), std::invalid_argument);
}

TEST(ExperimentalVariogram, PairsOnTheEdges) {
    // 1 x 5 cells of size 1: D = 0.5 * min(1, 5) = 0.5, W = 2.5: only the
    // vertical pairs (distance 0) count; with 3 layers 5*3 pairs in class 1.
    const std::vector<double> v = vostik_test::normal_values(15, 7);
    const auto r = EXPERIMENTAL_VARIOGRAM(v, 1, 5, 3, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(r.NB_VAL.size(), 1u);
    EXPECT_EQ(r.NB_VAL[0], 15);
    EXPECT_EQ(r.V_LAG[0], 0.0);
    // 10 x 10 cells of size 1: D = 5, W = 2.5. Below 2.5: the offsets (1,0),
    // (0,1), (2,0), (0,2) once, (1,1), (2,1), (1,2) in both diagonal senses.
    const auto s = EXPERIMENTAL_VARIOGRAM(std::vector<double>(100, 1.0), 10, 10, 1, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(s.NB_VAL.size(), 3u);
    EXPECT_EQ(s.NB_VAL[0], 90 + 90 + 80 + 80 + 2 * 81 + 2 * 72 + 2 * 72);
    EXPECT_EQ(s.NB_VAL[2], 0);  // class 3 starts at 5 = D
    EXPECT_EQ(s.V_EXP[0], 0.0); // equal values: semivariance 0
    EXPECT_THROW(EXPERIMENTAL_VARIOGRAM(v, 2, 5, 3, 1.0f, 1.0f, 1.0f), std::invalid_argument);
}

TEST(ExperimentalVariogram, ProgressRunsFromZeroToOne) {
    std::vector<double> seen;
    EXPERIMENTAL_VARIOGRAM(vostik_test::normal_values(900, 3), 30, 30, 1, 1.0f, 1.0f, 1.0f,
                           [&](double f) { seen.push_back(f); });
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

}  // namespace
}  // namespace vostik
