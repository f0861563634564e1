// Realizations past the 32768th, once every drawn seed is taken, are as
// independent of one another as the first: a measured cell (which holds its
// perturbed datum) and its neighbour are uncorrelated from one realization
// to the next, and the mean of two consecutive realizations has half their
// variance. Deterministic (fixed seeds), with tolerances of several standard
// errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/generate_fields.h"

namespace {

using namespace vostik;

struct Grid {
    const char* name;
    int nx, ny, nz;
    int cov_type;
    double nugget, a;
    int seed;
    double error_variance;
};

// Cells `cells` (from 0, iEle order) of realizations first .. K of a run
// with one measurement at the centre cell, one series per cell. The
// realizations are those GENERATE_FIELDS makes: the streams give every
// start in realization order, and each realization from `first` on is
// simulated from its start (none before it is simulated), side by side.
std::vector<std::vector<double>> series_of(const Grid& g, std::int64_t first, std::int64_t K,
                                           const std::vector<std::int64_t>& cells) {
    InputParameters p;
    p.NX = g.nx, p.NY = g.ny, p.NZ = g.nz;
    p.DX = p.DY = p.DZ = 1.0;
    p.NB_MEAS = 1;
    p.COV_TYPE = g.cov_type;
    p.SILL = 1.0, p.NUGGET = g.nugget, p.SHAPE_PARAM = 0.5;
    p.a1 = p.a2 = p.a3 = g.a;
    p.NMC = static_cast<std::int32_t>(K);
    p.alpha = 1.0;
    // The centre cell: coordinates along y, x and z.
    const double coordinates[3] = {g.ny / 2 + 0.5, g.nx / 2 + 0.5, g.nz / 2 + 0.5};
    const double value = 0.0;
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(minstd.MINSTD_INTEGER(g.seed));
    const SimulationMessages quiet;
    FieldGenerator gen(minstd, quiet);
    gen.PREPARE(p, coordinates, 1);
    const std::int64_t N = std::int64_t(g.nx) * g.ny * g.nz;
    RealizationStreams streams(minstd, ADDITIVE_GENERATOR_STATE{}, 1, N, 0, &value, &g.error_variance, value);
    std::vector<RealizationStart> starts;
    for (std::int64_t r = 1; r <= K; ++r) {
        RealizationStart start = streams.next_start();
        if (r >= first) starts.push_back(std::move(start));
    }
    const auto count = static_cast<std::int64_t>(starts.size());
    std::vector<std::vector<double>> series(cells.size(), std::vector<double>(starts.size()));
#pragma omp parallel
    {
        RealizationSimulator simulator;
        std::vector<double> G(static_cast<std::size_t>(N)), Y(G.size());
#pragma omp for schedule(dynamic, 16)
        for (std::int64_t i = 0; i < count; ++i) {
            const RealizationStart& start = starts[static_cast<std::size_t>(i)];
            MinstdGenerator m = start.minstd;
            AdditiveGenerator additive(start.additive);
            gen.CONFIGURE_AND_SIMULATE(simulator, start, m, additive, quiet, G.data(), Y.data());
            for (std::size_t c = 0; c < cells.size(); ++c)
                series[c][static_cast<std::size_t>(i)] = G[static_cast<std::size_t>(cells[c])];
        }
    }
    return series;
}

// The lag-k correlation of a series around its mean.
double lag_correlation(const std::vector<double>& x, std::size_t k) {
    double mean = 0, ss = 0, c = 0;
    for (const double v : x) mean += v / static_cast<double>(x.size());
    for (const double v : x) ss += (v - mean) * (v - mean);
    for (std::size_t i = 0; i + k < x.size(); ++i) c += (x[i] - mean) * (x[i + k] - mean);
    return c / ss;
}

// The variance of the means of consecutive pairs (1 and 2, 3 and 4, ...)
// over half the variance of the series: 1 for independent realizations.
double pair_mean_variance_ratio(const std::vector<double>& x) {
    const double n = static_cast<double>(x.size());
    double mean = 0, ss = 0, pp = 0, pairs = 0;
    for (const double v : x) mean += v / n;
    for (const double v : x) ss += (v - mean) * (v - mean);
    for (std::size_t i = 0; i + 1 < x.size(); i += 2) {
        const double m = (x[i] + x[i + 1]) / 2 - mean;
        pp += m * m, pairs += 1;
    }
    return (pp / pairs) / (ss / n / 2);
}

// Realizations 32769 to 40000 (7232 of them) on three grids: the measured
// cell and its neighbour along x have lag-1 to lag-3 correlations within 4
// standard errors (1/sqrt(7232)) of 0, and pair means of variance within 10
// % of half the cell's variance (about 4 standard deviations of the ratio,
// sqrt(2 / 3616)). Where realization r took the seed r, the first grid's
// measured cell had a lag-1 correlation of 0.97 and pair means of twice
// that variance; the second grid's lag 2 was -0.58, the third's lag 1 -0.58.
TEST(RealizationSeeds, RealizationsPastTheDrawnSeedsAreIndependent) {
    const std::int64_t first = 32769, K = 40000;
    const Grid grids[] = {
        {"20 x 14 x 1, exponential, a = 2, nugget 0.001, seed 5", 20, 14, 1, 1, 0.001, 2.0, 5, 0.5},
        {"5 x 4 x 3, spherical, a = 1.5, nugget 0.01, seed 11", 5, 4, 3, 3, 0.01, 1.5, 11, 0.5},
        {"40 x 1 x 1, exponential, a = 5, nugget 0.01, seed 31415", 40, 1, 1, 1, 0.01, 5.0, 31415, 0.25},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        const std::int64_t centre = g.nx / 2 + std::int64_t(g.ny / 2) * g.nx + std::int64_t(g.nz / 2) * g.nx * g.ny;
        const std::vector<std::vector<double>> series = series_of(g, first, K, {centre, centre + 1});
        const double se = 1.0 / std::sqrt(static_cast<double>(K - first + 1));
        for (std::size_t c = 0; c < series.size(); ++c) {
            SCOPED_TRACE(c == 0 ? "measured cell" : "its neighbour");
            for (std::size_t k = 1; k <= 3; ++k) {
                EXPECT_NEAR(lag_correlation(series[c], k), 0.0, 4 * se) << "lag " << k;
            }
            EXPECT_NEAR(pair_mean_variance_ratio(series[c]), 1.0, 0.10);
        }
        // The measured cell holds the datum perturbed by its error.
        double mean = 0, ss = 0;
        for (const double v : series[0]) mean += v / static_cast<double>(series[0].size());
        for (const double v : series[0]) ss += (v - mean) * (v - mean);
        EXPECT_NEAR(ss / static_cast<double>(series[0].size() - 1) / g.error_variance, 1.0, 4 * std::sqrt(2.0) * se);
    }
}

}  // namespace
