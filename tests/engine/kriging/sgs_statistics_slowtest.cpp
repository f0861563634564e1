// Statistical correctness of the simulated fields against the model: many
// realizations on small grids; ensemble mean, per-cell variance and the
// covariance at several lags along each axis. Deterministic (fixed seeds),
// with tolerances of several standard errors of the estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/generate_fields.h"
#include "engine/kriging/sgs_model.h"

namespace {

using namespace vostik;

struct ModelCase {
    std::string name;
    int cov_type;
    double sill, nugget, shape, a1, a2, a3, a1_lower;
    double theta_1, theta_2, theta_3;
};

struct Ensemble {
    int nx, ny, nz, nmc;
    std::vector<double> G, Y;
    double data_mean;
    std::int64_t cells() const { return std::int64_t(nx) * ny * nz; }
    double g(int r, std::int64_t c) const { return G[static_cast<std::size_t>(r * cells() + c)]; }
};

struct Measurement {
    double c1, c2, c3, value, variance;  // c1 along y, c2 along x
};

Ensemble simulate(const ModelCase& m, int nx, int ny, int nz, int nmc, int seed,
                  const std::vector<Measurement>& data = {}, double data_row = 0.0,
                  int y_scheme = 0, double alpha = 1.0) {
    Ensemble e{nx, ny, nz, nmc, {}, {}, 0.0};
    const int nb = static_cast<int>(data.size());
    const int R = std::max(nb, 1);
    std::vector<double> coords(static_cast<std::size_t>(R) * 3, 0.0), values(static_cast<std::size_t>(R), data_row);
    std::vector<double> variances(static_cast<std::size_t>(nb), 0.0);
    for (int i = 0; i < nb; ++i) {
        coords[static_cast<std::size_t>(i)] = data[static_cast<std::size_t>(i)].c1;
        coords[static_cast<std::size_t>(i + R)] = data[static_cast<std::size_t>(i)].c2;
        coords[static_cast<std::size_t>(i + 2 * R)] = data[static_cast<std::size_t>(i)].c3;
        values[static_cast<std::size_t>(i)] = data[static_cast<std::size_t>(i)].value;
        variances[static_cast<std::size_t>(i)] = data[static_cast<std::size_t>(i)].variance;
    }
    e.data_mean = data_mean_of(nb, values.data());
    e.G.resize(static_cast<std::size_t>(e.cells() * nmc));
    e.Y.resize(e.G.size());
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(minstd.MINSTD_INTEGER(seed));
    FieldGenerator gen(minstd, SimulationMessages{});
    InputParameters p;
    p.NX = nx, p.NY = ny, p.NZ = nz;
    p.DX = p.DY = p.DZ = 1.0;
    p.NB_MEAS = nb;
    p.COV_TYPE = m.cov_type;
    p.SILL = m.sill, p.NUGGET = m.nugget, p.SHAPE_PARAM = m.shape;
    p.a1 = m.a1, p.a2 = m.a2, p.a3 = m.a3, p.a1_lower = m.a1_lower;
    p.theta_1 = m.theta_1, p.theta_2 = m.theta_2, p.theta_3 = m.theta_3;
    p.NMC = nmc;
    p.Y_SCHEME = y_scheme;
    p.alpha = alpha;
    gen.GENERATE_FIELDS(1, nmc, p, {coords.data(), variances.data(), values.data()},
                        static_cast<std::int32_t>(e.cells()), 0, e.G.data(), e.Y.data());
    return e;
}

// The model's covariance between two cell centres (unit cells), as the
// covariance routines give it.
double model_covariance(const ModelCase& m, float dx, float dy, float dz) {
    static const std::int32_t codes[] = {0, 2, 0, 1, 3, 6, 7, 8};
    SgsModelParameters p;
    p.MODEL_CODE = codes[m.cov_type];
    p.SILL = static_cast<float>(m.sill);
    p.NUGGET = static_cast<float>(m.nugget);
    p.a1 = static_cast<float>(m.a1);
    p.ratios[0] = static_cast<float>(m.a2 / m.a1);
    p.ratios[1] = static_cast<float>(m.a3 / m.a1);
    p.theta[0] = static_cast<float>(m.theta_1);
    p.theta[1] = static_cast<float>(m.theta_2);
    p.theta[2] = static_cast<float>(m.theta_3);
    p.SHAPE_PARAM = static_cast<float>(m.shape);
    p.a1_lower = static_cast<float>(m.a1_lower);
    SgsModel model;
    model.configure(p);
    const float angles[3] = {p.theta[0], p.theta[1], p.theta[2]};
    model.SET_MATRICES(angles, p.ratios);
    return model.covariance(0, 0, 0, dx, dy, dz);
}

// Ensemble covariance of cells at lag h along a line grid, centred by the
// known mean, over all pairs and realizations.
double lag_covariance(const Ensemble& e, int h) {
    const std::int64_t n = e.cells();
    double s = 0;
    std::int64_t count = 0;
    for (int r = 0; r < e.nmc; ++r)
        for (std::int64_t c = 0; c + h < n; ++c, ++count)
            s += (e.g(r, c) - e.data_mean) * (e.g(r, c + h) - e.data_mean);
    return s / static_cast<double>(count);
}

const std::vector<ModelCase>& models() {
    // Anisotropic models: azimuth 90 puts a1 along x, a2 along y, a3 along z.
    static const std::vector<ModelCase> cases = {
        {"Exponential", 1, 2.5, 0.1, 0.0, 6.0, 3.0, 2.0, 0.0, 90, 0, 0},
        {"Spherical", 3, 1.5, 0.05, 0.0, 8.0, 5.0, 3.0, 0.0, 90, 0, 0},
        {"Gaussian", 4, 2.0, 0.02, 0.0, 4.0, 2.5, 2.0, 0.0, 90, 0, 0},
        {"Matern", 5, 1.8, 0.05, 1.3, 3.0, 2.0, 1.5, 0.0, 90, 0, 0},
        {"TPV", 6, 0.5, 0.05, 0.4, 12.0, 8.0, 5.0, 0.5, 90, 0, 0},
    };
    return cases;
}

void PrintTo(const ModelCase& m, std::ostream* os) { *os << m.name; }

class ModelStatistics : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelStatistics, MeanVarianceAndCovarianceAlongEachAxis) {
    const ModelCase& m = GetParam();
    const double c0 = model_covariance(m, 0, 0, 0);
    ASSERT_GT(c0, 0.0);
    const int L = 30, nmc = 1500;
    struct Axis {
        int nx, ny, nz;
        float ux, uy, uz;
        const char* name;
    };
    const Axis axes[] = {{L, 1, 1, 1, 0, 0, "x"}, {1, L, 1, 0, 1, 0, "y"}, {1, 1, L, 0, 0, 1, "z"}};
    for (const Axis& a : axes) {
        const Ensemble e = simulate(m, a.nx, a.ny, a.nz, nmc, 4242, {}, 1.75);
        SCOPED_TRACE(std::string(m.name) + " along " + a.name);
        // Ensemble mean of every cell near the data mean; variance near C0
        // in every cell (the first path cell has no neighbour and is drawn
        // with standard deviation sqrt(C0)).
        double mean_all = 0;
        for (double v : e.G) mean_all += v / static_cast<double>(e.G.size());
        EXPECT_NEAR(mean_all, 1.75, 0.06 * std::sqrt(c0));
        double worst = 0;
        for (std::int64_t c = 0; c < e.cells(); ++c) {
            double s2 = 0;
            for (int r = 0; r < nmc; ++r) s2 += (e.g(r, c) - 1.75) * (e.g(r, c) - 1.75);
            worst = std::max(worst, std::fabs(s2 / nmc / c0 - 1.0));
        }
        EXPECT_LT(worst, 0.15) << "per-cell variance off C0 = " << c0;
        EXPECT_NEAR(lag_covariance(e, 0), c0, 0.05 * c0);
        for (int h : {1, 2, 4, 7}) {
            const double want = model_covariance(m, a.ux * h, a.uy * h, a.uz * h);
            EXPECT_NEAR(lag_covariance(e, h), want, 0.06 * c0) << "lag " << h;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ModelStatistics, ::testing::ValuesIn(models()),
                         [](const auto& info) { return info.param.name; });

TEST(SgsStatistics, ExponentialMatchesClosedForm) {
    // Independent of the covariance routines: C(h) = SILL e^(-h/a1).
    const ModelCase m{"iso", 1, 1.0, 0.0, 0.0, 5.0, 5.0, 5.0, 0.0, 0, 0, 0};
    const Ensemble e = simulate(m, 40, 1, 1, 1500, 99);
    EXPECT_NEAR(lag_covariance(e, 0), 1.0, 0.05);
    for (int h : {1, 3, 5, 10}) EXPECT_NEAR(lag_covariance(e, h), std::exp(-h / 5.0), 0.06) << h;
}

TEST(SgsStatistics, ThreeDimensionalGrid) {
    // A 6 x 6 x 6 block with the anisotropic exponential model: lag-1 and
    // lag-2 covariances along each axis over the whole block.
    const ModelCase m = models()[0];
    const double c0 = model_covariance(m, 0, 0, 0);
    const Ensemble e = simulate(m, 6, 6, 6, 150, 7, {}, 0.0);
    auto cov = [&](int dx, int dy, int dz) {
        double s = 0;
        std::int64_t count = 0;
        for (int r = 0; r < e.nmc; ++r)
            for (int k = 0; k + dz < 6; ++k)
                for (int j = 0; j + dy < 6; ++j)
                    for (int i = 0; i + dx < 6; ++i, ++count) {
                        const std::int64_t c = i + 6 * j + 36 * k;
                        const std::int64_t d = (i + dx) + 6 * (j + dy) + 36 * (k + dz);
                        s += e.g(r, c) * e.g(r, d);
                    }
        return s / static_cast<double>(count);
    };
    EXPECT_NEAR(cov(0, 0, 0), c0, 0.06 * c0);
    for (int h : {1, 2}) {
        EXPECT_NEAR(cov(h, 0, 0), model_covariance(m, float(h), 0, 0), 0.08 * c0) << "x " << h;
        EXPECT_NEAR(cov(0, h, 0), model_covariance(m, 0, float(h), 0), 0.08 * c0) << "y " << h;
        EXPECT_NEAR(cov(0, 0, h), model_covariance(m, 0, 0, float(h)), 0.08 * c0) << "z " << h;
    }
}

TEST(SgsStatistics, ConditionalRunsHonourTheDataAndShrinkTheVariance) {
    // Two exact measurements on a 31-cell line: their cells hold the data in
    // every realization, and the variance grows with the distance from them.
    const ModelCase m{"exp", 1, 2.0, 0.05, 0.0, 6.0, 6.0, 6.0, 0.0, 90, 0, 0};
    const std::vector<Measurement> data = {{0.5, 10.5, 0.5, 1.0, 0.0}, {0.5, 20.5, 0.5, 3.0, 0.0}};
    const Ensemble e = simulate(m, 31, 1, 1, 1500, 5, data);
    EXPECT_EQ(e.data_mean, 2.0);
    auto var = [&](int c) {
        double s = 0, s2 = 0;
        for (int r = 0; r < e.nmc; ++r) s += e.g(r, c), s2 += e.g(r, c) * e.g(r, c);
        return s2 / e.nmc - (s / e.nmc) * (s / e.nmc);
    };
    for (int r = 0; r < e.nmc; ++r) {
        ASSERT_NEAR(e.g(r, 10), 1.0, 1e-6);
        ASSERT_NEAR(e.g(r, 20), 3.0, 1e-6);
    }
    const double c0 = 2.05;
    // Next to a datum the simple-kriging variance is about
    // C0 - c(1)^2 / C0 = 2.05 - (2 e^(-1/6))^2 / 2.05 = 0.68.
    EXPECT_LT(var(11), 0.45 * c0);
    EXPECT_LT(var(9), 0.45 * c0);
    EXPECT_LT(var(11), var(13));
    EXPECT_GT(var(0), 0.75 * c0);
    EXPECT_GT(var(30), 0.75 * c0);
    // The mean between the data lies between their values.
    double mid = 0;
    for (int r = 0; r < e.nmc; ++r) mid += e.g(r, 15) / e.nmc;
    EXPECT_GT(mid, 1.0);
    EXPECT_LT(mid, 3.0);

    // With an error variance the datum's cell spreads by that variance:
    // within 4.5 standard deviations of the sample variance, sqrt(2 / K)
    // relative, and the mean within 4.5 standard errors of the datum.
    const std::vector<Measurement> noisy = {{0.5, 10.5, 0.5, 1.0, 0.09}};
    const Ensemble f = simulate(m, 21, 1, 1, 1500, 6, noisy);
    double s = 0, s2 = 0;
    for (int r = 0; r < f.nmc; ++r) s += f.g(r, 10), s2 += f.g(r, 10) * f.g(r, 10);
    EXPECT_NEAR(s / f.nmc, 1.0, 4.5 * std::sqrt(0.09 / f.nmc));
    const double spread = s2 / f.nmc - (s / f.nmc) * (s / f.nmc);
    EXPECT_NEAR(spread / 0.09, 1.0, 4.5 * std::sqrt(2.0 / f.nmc));
}

// Every realization perturbs the data anew, and no two realizations share a
// seed (the end of a seed's path fixes the next realization's errors): a
// measured cell with an error variance holds as many distinct values as
// there are realizations, spread around the datum by its error variance.
TEST(SgsStatistics, EveryRealizationPerturbsTheDataAnew) {
    const ModelCase exponential{"exp", 1, 1.0, 0.01, 0.0, 4.0, 4.0, 1.0, 0.0, 0, 0, 0};
    const ModelCase spherical{"sph", 3, 1.0, 0.01, 0.0, 10.0, 10.0, 10.0, 0.0, 0, 0, 0};
    struct Run {
        const char* name;
        const ModelCase& model;
        int nx, ny, nz, nmc, seed;
        std::vector<Measurement> data;
    };
    const Run runs[] = {
        // As drawn, the seeds would repeat from realization 113 on, in a
        // cycle of 27.
        {"exponential, ten measurements, seed 31", exponential, 30, 30, 2, 1000, 31,
         {{2.5, 3.5, 0.5, 0.8, 0.25}, {7.5, 25.5, 1.5, -0.6, 0.1}, {15.5, 15.5, 0.5, 1.2, 1.0},
          {22.5, 6.5, 1.5, -1.1, 0.01}, {27.5, 27.5, 0.5, 0.3, 0.5}, {5.5, 12.5, 1.5, 0.0, 0.0},
          {11.5, 20.5, 0.5, -0.4, 0.0}, {18.5, 2.5, 0.5, 0.9, 0.0}, {25.5, 18.5, 1.5, -0.2, 0.0},
          {9.5, 9.5, 0.5, 0.5, 0.0}}},
        // Realization 8 draws seed 1. Were it to restart the path from the
        // remembered seed (realization 7's), every later realization would
        // draw seed 1 again.
        {"spherical, five measurements, seed 5255", spherical, 300, 3, 1, 9, 5255,
         {{1.5, 20.5, 0.5, 0.4, 0.3}, {0.5, 80.5, 0.5, -0.2, 0.05}, {2.5, 150.5, 0.5, 1.0, 0.6},
          {1.5, 220.5, 0.5, -0.7, 0.1}, {0.5, 290.5, 0.5, 0.1, 0.02}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        const Ensemble e = simulate(run.model, run.nx, run.ny, run.nz, run.nmc, run.seed, run.data);
        const double k = run.nmc;
        for (const Measurement& m : run.data) {
            SCOPED_TRACE("datum " + std::to_string(m.value) + ", error variance " + std::to_string(m.variance));
            // Unit cells: the cell of a coordinate is its integer part + 1.
            const std::int64_t c = static_cast<std::int64_t>(m.c2) +
                                   static_cast<std::int64_t>(m.c1) * run.nx +
                                   static_cast<std::int64_t>(m.c3) * run.nx * run.ny;
            std::vector<double> v;
            for (int r = 0; r < run.nmc; ++r) v.push_back(e.g(r, c));
            if (m.variance == 0.0) {  // an exact datum: its cell holds it in every realization
                for (double x : v) ASSERT_NEAR(x, m.value, 1e-6);
                continue;
            }
            double mean = 0, ss = 0;
            for (double x : v) mean += x / k;
            for (double x : v) ss += (x - mean) * (x - mean);
            std::sort(v.begin(), v.end());
            EXPECT_EQ(std::unique(v.begin(), v.end()) - v.begin(), run.nmc) << "distinct values";
            // The sample variance over the error variance has a standard
            // deviation of sqrt(2 / (K - 1)); the mean a standard error of
            // sqrt(variance / K). Both within 4.5 of them.
            EXPECT_NEAR(ss / (k - 1) / m.variance, 1.0, 4.5 * std::sqrt(2.0 / (k - 1)));
            EXPECT_NEAR(mean, m.value, 4.5 * std::sqrt(m.variance / k));
        }
    }
}

// Smooth models without nugget: their kriging systems are ill-conditioned
// (most are solved with the diagonal load) and their fields must still
// follow the model. Per realization r, with the mean 0 known: v_r, the mean
// of G^2 over the cells, and g_r(h), the mean of (G(x + h) - G(x))^2 / 2
// over the pairs at lag h along x; the ensemble estimates are their means
// over the (independent) realizations, with standard errors from their
// spread. Both within 4 standard errors of the model, written here in
// closed form: Gaussian C(h) = e^(-(h/a)^2), Matern with shape 2.5
// C(h) = (1 + r + r^2/3) e^(-r), r = h/a. Before the load, 45 % and 40 % of
// these cells fell back to unconditional draws: the ensemble variance was
// 4.5 and 3.7 times the sill, the semivariance at lag 1 109 and 2000 times
// the model's, and 6 % and 4.5 % of the values lay beyond 5 standard
// deviations.
TEST(SgsStatistics, SmoothModelsWithoutNuggetFollowTheModel) {
    struct Case {
        ModelCase model;
        double (*covariance)(double h, double a);
    };
    const Case cases[] = {
        {{"Gaussian, a = 5", 4, 1.0, 0.0, 0.0, 5.0, 5.0, 5.0, 0.0, 0, 0, 0},
         [](double h, double a) { return std::exp(-(h / a) * (h / a)); }},
        {{"Matern 2.5, a = 10", 5, 1.0, 0.0, 2.5, 10.0, 10.0, 10.0, 0.0, 0, 0, 0},
         [](double h, double a) {
             const double r = h / a;
             return (1.0 + r + r * r / 3.0) * std::exp(-r);
         }},
    };
    const int n = 40, nmc = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.name);
        const Ensemble e = simulate(c.model, n, n, 1, nmc, 31415);
        // Mean and standard error over the realizations of a per-realization
        // estimate.
        auto ensemble = [&](auto&& estimate) {
            double s = 0, s2 = 0;
            for (int r = 0; r < nmc; ++r) {
                const double v = estimate(r);
                s += v, s2 += v * v;
            }
            const double mean = s / nmc;
            return std::pair<double, double>{mean, std::sqrt((s2 / nmc - mean * mean) / (nmc - 1))};
        };
        const auto [variance, variance_se] = ensemble([&](int r) {
            double s = 0;
            for (std::int64_t i = 0; i < e.cells(); ++i) s += e.g(r, i) * e.g(r, i);
            return s / static_cast<double>(e.cells());
        });
        EXPECT_NEAR(variance, 1.0, 4 * variance_se) << "ensemble variance against the sill";
        for (int h = 1; h <= 8; ++h) {
            const auto [gamma, gamma_se] = ensemble([&](int r) {
                double s = 0;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x + h < n; ++x) {
                        const double d = e.g(r, x + h + n * y) - e.g(r, x + n * y);
                        s += 0.5 * d * d;
                    }
                return s / (n * (n - h));
            });
            EXPECT_NEAR(gamma, 1.0 - c.covariance(h, c.model.a1), 4 * gamma_se) << "semivariance at lag " << h;
        }
        // A normal field holds a value beyond 5 standard deviations once in
        // 1.7 million; smooth fields hold them in clusters, and never far
        // beyond.
        std::int64_t beyond = 0;
        double largest = 0;
        for (const double v : e.G) {
            beyond += std::fabs(v) > 5.0;
            largest = std::max(largest, std::fabs(v));
        }
        EXPECT_LT(largest, 6.0);
        EXPECT_LE(beyond, static_cast<std::int64_t>(1e-4 * static_cast<double>(e.G.size())));
    }
}

TEST(SgsStatistics, YField) {
    const ModelCase m = models()[0];
    // alpha = 2: Y equals G; scheme 2 anchors Y at the first path cell.
    const Ensemble a = simulate(m, 12, 12, 1, 20, 3, {}, 0.5, 1, 2.0);
    EXPECT_EQ(a.Y, a.G);
    // alpha < 2: Y = G e^((2 - alpha) W) with W independent of G, so its
    // variance is C0 e^(2 (2 - alpha)^2) and its mean is the data mean.
    const double alpha = 1.7, c0 = model_covariance(m, 0, 0, 0);
    const Ensemble b = simulate(m, 20, 1, 1, 2000, 8, {}, 0.0, 1, alpha);
    double s = 0, s2 = 0;
    for (double y : b.Y) s += y, s2 += y * y;
    const double n = static_cast<double>(b.Y.size());
    const double want = c0 * std::exp(2 * (2 - alpha) * (2 - alpha));
    EXPECT_NEAR(s / n, 0.0, 0.05 * std::sqrt(want));
    EXPECT_NEAR(s2 / n, want, 0.07 * want);
}

}  // namespace
