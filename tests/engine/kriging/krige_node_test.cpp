// Simple kriging of one cell: the weights against dense kriging, the
// singular and ill-conditioned systems solved again with a diagonal load
// (or, where that fails too, drawn without their neighbours), the far
// neighbours the table does not reach.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/kriging/krige_node.h"
#include "tests/engine/kriging/table_setup.h"

namespace {

using namespace vostik;
using vostik_test::TableSetup;

struct KrigeFixture {
    TableSetup s;
    NODE_SEARCH search;
    KRIGING_WORKSPACE ws;
    std::vector<std::string> console;
    SimulationMessages messages;
    explicit KrigeFixture(GRID_DEFINITION g, int code, float sill, float nugget, float a1)
        : s(g, code, sill, nugget, a1) {
        ws.zero_offset_covariance = s.tables.zero_offset_covariance;
        messages.console = [this](std::string_view t) { console.emplace_back(t); };
    }
    // Finds the neighbours of (ix, iy, 1) among the flagged cells and krigs.
    std::pair<float, float> krige(int ix, int iy, const std::vector<float>& field,
                                  const std::vector<std::uint8_t>& flags) {
        search.max_found = 100;
        SEARCH_SIMULATED_NODES(ix, iy, 1, field.data(), flags.data(), s.grid, s.tables, search);
        float mean = -1, sd = -1;
        KRIGE_NODE(ix, iy, 1, s.grid.centre_x(ix), s.grid.centre_y(iy), s.grid.centre_z(1), 0, 0.0f,
                   mean, sd, s.tables, search, s.model, ws, messages);
        return {mean, sd};
    }
};

TEST(KrigeNode, OneNeighbourWeight) {
    KrigeFixture f(grid_definition(5, 1, 1, 1.0f, 1.0f, 1.0f), 2, 2.0f, 0.5f, 3.0f);
    std::vector<float> field(5, 0.0f);
    std::vector<std::uint8_t> flags(5, 0);
    field[2] = 1.7f, flags[2] = 1;
    const auto [mean, sd] = f.krige(4, 1, field, flags);
    ASSERT_EQ(f.search.found, 1);
    const double c0 = 2.5, c = 2.0f * std::exp(-1.0f / 3.0f);
    EXPECT_NEAR(mean, c / c0 * 1.7, 1e-6);
    EXPECT_NEAR(sd, std::sqrt(c0 - c / c0 * c), 1e-6);
    EXPECT_TRUE(f.console.empty());
}

TEST(KrigeNode, MatchesDenseSimpleKriging) {
    // Simple kriging of the middle cell of a 7 x 7 grid from all others,
    // against the same system solved densely in double.
    KrigeFixture f(grid_definition(7, 7, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.05f, 2.0f);
    std::vector<float> field(49);
    std::vector<std::uint8_t> flags(49, 1);
    for (int i = 0; i < 49; ++i) field[static_cast<std::size_t>(i)] = std::sin(0.7f * i);
    flags[24] = 0;
    const auto [mean, sd] = f.krige(4, 4, field, flags);
    ASSERT_EQ(f.search.found, 48);
    const int n = 48;
    std::vector<double> a(n * n), b(n), px(n), py(n), v(n);
    for (int i = 0; i < n; ++i) px[i] = f.search.x[i], py[i] = f.search.y[i], v[i] = f.search.value[i];
    auto cov = [](double h) { return h == 0 ? 1.05 : std::exp(-h / 2.0); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[i * n + j] = cov(std::hypot(px[i] - px[j], py[i] - py[j]));
        b[i] = cov(std::hypot(px[i] - 3.5, py[i] - 3.5));
    }
    // Dense Gauss-Jordan.
    std::vector<double> w = b;
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            const double m = a[i * n + k] / a[k * n + k];
            for (int j = 0; j < n; ++j) a[i * n + j] -= m * a[k * n + j];
            w[i] -= m * w[k];
        }
    }
    double want_mean = 0, explained = 0;
    for (int i = 0; i < n; ++i) {
        w[i] /= a[i * n + i];
        want_mean += w[i] * v[i];
        explained += w[i] * b[i];
    }
    EXPECT_NEAR(mean, want_mean, 2e-5);
    EXPECT_NEAR(sd, std::sqrt(1.05 - explained), 2e-5);
}

// A singular system is solved again with the load on its diagonal. Without
// nugget and with a Gaussian model of long range, two neighbours a tiny
// distance apart and the target between them all have covariance 4 = C0:
// the loaded system, divided by C0, is [[1 + l, 1], [1, 1 + l]] w = [1, 1]
// with l = KRIGING_LOAD, so w = 1 / (2 + l) each and the variance is
// C0 - 8 w = 4 l / (2 + l). No console line.
TEST(KrigeNode, SingularSystemsAreSolvedWithTheLoad) {
    KrigeFixture f(grid_definition(3, 1, 1, 1e-3f, 1.0f, 1.0f), 3, 4.0f, 0.0f, 50.0f);
    std::vector<float> field = {0.3f, 0.0f, 0.4f};
    std::vector<std::uint8_t> flags = {1, 0, 1};
    const auto [mean, sd] = f.krige(2, 1, field, flags);
    ASSERT_EQ(f.search.found, 2);
    const double l = KRIGING_LOAD;
    EXPECT_NEAR(mean, 0.7 / (2 + l), 1e-7);
    EXPECT_NEAR(sd, std::sqrt(4 * l / (2 + l)), 1e-6 * std::sqrt(4 * l / (2 + l)));
    EXPECT_TRUE(f.console.empty());

    // One neighbour whose variance is 0 (sill and nugget 0): no load helps;
    // the cell is drawn without it, with its console line.
    KrigeFixture g(grid_definition(2, 1, 1, 1.0f, 1.0f, 1.0f), 2, 0.0f, 0.0f, 1.0f);
    std::vector<float> f2 = {0.5f, 0.0f};
    std::vector<std::uint8_t> fl2 = {1, 0};
    const auto [m2, sd2] = g.krige(2, 1, f2, fl2);
    EXPECT_EQ(m2, 0.0f);
    EXPECT_EQ(sd2, 0.0f);
    EXPECT_EQ(g.console, std::vector<std::string>{" kriging system is singular"});
}

// Systems that pass the pivot test but that no correct simple kriging
// solves as it stands (its result fails the check, or a nugget of 1e-6 C0
// would matter to it) are solved again with the load; where that fails
// too, the cell is drawn without its neighbours, with the console line.
TEST(KrigeNode, IllConditionedSystems) {
    struct Case {
        const char* name;
        GRID_DEFINITION grid;
        int code;
        float sill, nugget, a1;
        int target;
        std::vector<std::pair<int, float>> neighbours;  // cell (along x), value
        float measured_magnitude;
        KrigingOutcome outcome;
        float mean_low, mean_high, sd_high;  // when solved
    };
    const auto line8 = grid_definition(8, 1, 1, 1.0f, 1.0f, 1.0f);
    const Case cases[] = {
        // A smooth model without nugget: weights 3.4, -4.7, 3.2, -0.9, a
        // kriging variance of 6.6e-4; a nugget of 1e-6 would add 4.5e-5.
        {"Gaussian without nugget, neighbours on a trend", line8, 3, 1.0f, 0.0f, 5.0f, 5,
         {{1, 0.1f}, {2, 0.2f}, {3, 0.3f}, {4, 0.4f}}, 0.0f, KrigingOutcome::SOLVED, 0.45f, 0.55f, 0.1f},
        // The same weights on values no smooth field holds: a mean of -12.2,
        // beyond 8 sqrt(C0), with the load too.
        {"Gaussian without nugget, alternating neighbours", line8, 3, 1.0f, 0.0f, 5.0f, 5,
         {{1, 1.0f}, {2, -1.0f}, {3, 1.0f}, {4, -1.0f}}, 0.0f, KrigingOutcome::ILL_CONDITIONED, 0, 0, 0},
        // Measurements of magnitude 2 put such a mean within reach.
        {"the same, measured values of magnitude 2", line8, 3, 1.0f, 0.0f, 5.0f, 5,
         {{1, 1.0f}, {2, -1.0f}, {3, 1.0f}, {4, -1.0f}}, 2.0f, KrigingOutcome::SOLVED, -12.3f, -12.1f, 0.1f},
        // Five neighbours around the target, range 8: the solve passes the
        // pivot test and the check, but its kriging variance (about 1e-7)
        // is below what a nugget of 1e-6 on the neighbours would add.
        {"Gaussian without nugget, range 8, interpolation", grid_definition(6, 1, 1, 1.0f, 1.0f, 1.0f), 3,
         1.0f, 0.0f, 8.0f, 3, {{1, 0.1f}, {2, 0.2f}, {4, 0.4f}, {5, 0.5f}, {6, 0.6f}}, 0.0f,
         KrigingOutcome::LOADED, 0.299f, 0.301f, 0.01f},
        // Cells of 1e-5 lie at zero distance from their neighbours (the
        // threshold is absolute): both neighbours get C0, and the variance
        // C0 - 2 (0.62 C0) is far below 0, with the load too.
        {"cells of 1e-5 with range 4e-5", grid_definition(3, 1, 1, 1e-5f, 1e-5f, 1e-5f), 2, 1.0f,
         0.001f, 4e-5f, 2, {{1, 0.5f}, {3, -0.2f}}, 0.0f, KrigingOutcome::ILL_CONDITIONED, 0, 0, 0},
        // A pivot below 1e-7 (two neighbours 1e-3 apart, range 50).
        {"pivot below the tolerance", grid_definition(3, 1, 1, 1e-3f, 1.0f, 1.0f), 3, 4.0f, 0.0f,
         50.0f, 2, {{1, 0.3f}, {3, 0.4f}}, 0.0f, KrigingOutcome::LOADED, 0.349f, 0.351f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrigeFixture f(c.grid, c.code, c.sill, c.nugget, c.a1);
        f.ws.measured_magnitude = c.measured_magnitude;
        std::vector<float> field(static_cast<std::size_t>(c.grid.N), 0.0f);
        std::vector<std::uint8_t> flags(field.size(), 0);
        for (const auto& [cell, value] : c.neighbours) {
            field[static_cast<std::size_t>(cell - 1)] = value;
            flags[static_cast<std::size_t>(cell - 1)] = 1;
        }
        float mean = -1, sd = -1;
        f.search.max_found = 100;
        SEARCH_SIMULATED_NODES(c.target, 1, 1, field.data(), flags.data(), f.s.grid, f.s.tables, f.search);
        ASSERT_EQ(f.search.found, static_cast<std::int32_t>(c.neighbours.size()));
        const KrigingOutcome outcome =
            KRIGE_NODE(c.target, 1, 1, f.s.grid.centre_x(c.target), f.s.grid.centre_y(1),
                       f.s.grid.centre_z(1), 0, 0.0f, mean, sd, f.s.tables, f.search, f.s.model, f.ws,
                       f.messages);
        EXPECT_EQ(outcome, c.outcome);
        if (c.outcome == KrigingOutcome::SOLVED || c.outcome == KrigingOutcome::LOADED) {
            EXPECT_GE(mean, c.mean_low);
            EXPECT_LE(mean, c.mean_high);
            EXPECT_LT(sd, c.sd_high);
            EXPECT_TRUE(f.console.empty());
        } else {
            // Drawn without its neighbours.
            EXPECT_EQ(mean, 0.0f);
            EXPECT_EQ(sd, std::sqrt(c.sill + c.nugget));
            EXPECT_EQ(f.console, std::vector<std::string>{" kriging system is singular"});
        }
    }
}

// The loaded system is divided by C0, so that the pivot tolerance (1e-7,
// absolute) does not fail every system of a small sill: a sill of 1e-9
// without nugget, with values scaled by its standard deviation, gives the
// weights of a sill of 1 (solved as it stands) up to the load.
TEST(KrigeNode, SmallSillsAreSolvedWithTheLoad) {
    const std::vector<float> field = {0.3f, -0.2f, 0.0f, 0.5f, 0.1f};
    const std::vector<std::uint8_t> flags = {1, 1, 0, 1, 1};
    const float scale = std::sqrt(1e-9f);
    std::vector<float> scaled;
    for (const float v : field) scaled.push_back(v * scale);
    KrigeFixture unit(grid_definition(5, 1, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.0f, 3.0f);
    KrigeFixture small(grid_definition(5, 1, 1, 1.0f, 1.0f, 1.0f), 2, 1e-9f, 0.0f, 3.0f);
    const auto [mean1, sd1] = unit.krige(3, 1, field, flags);
    const auto [mean2, sd2] = small.krige(3, 1, scaled, flags);
    EXPECT_TRUE(unit.console.empty());
    EXPECT_TRUE(small.console.empty());
    EXPECT_NEAR(mean2 / scale, mean1, 1e-4 * std::fabs(mean1));
    EXPECT_NEAR(sd2 / scale, sd1, 1e-4 * sd1);
}

// Whether a nugget on the neighbours would matter: nugget C0 sum_j w_j^2
// against the kriging variance (0 where negative).
TEST(KrigeNode, LoadMattersAtItsEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        float c0;
        double weight_square_sum;
        float variance;
        bool matters;
    };
    // C0 = 2, nugget 1e-6, sum w^2 = 1e5: the nugget brings 0.2.
    const Case cases[] = {
        {"variance equal to it", 2.0f, 1e5, 0.2f, false},
        {"variance just below it", 2.0f, 1e5, 0.19999f, true},
        {"variance 0, weights 0", 2.0f, 0.0, 0.0f, false},
        {"variance below 0, weights 0", 2.0f, 0.0, -1e-6f, false},
        {"variance below 0, weights", 2.0f, 1.0, -1e-6f, true},
        {"weights not finite", 2.0f, nan, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load_matters(c.c0, 1e-6, c.weight_square_sum, c.variance), c.matters);
    }
}

// The check of a solved system at its edges: C0 = 1, 10 neighbours, terms of
// magnitude 1 in all, so that the rounding allowed is 2^-23 (10 + 1).
TEST(KrigeNode, SoundResultsAtTheEdges) {
    const double rounding = 11.0 / 8388608.0;  // 1.31e-6
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float c0, mean, variance;
        bool weights_finite;
        float measured_magnitude;
        bool sound;
    };
    const Case cases[] = {
        {"variance 0", 1.0f, 0.5f, 0.0f, true, 0.0f, true},
        {"variance C0", 1.0f, 0.5f, 1.0f, true, 0.0f, true},
        {"variance below 0 by rounding", 1.0f, 0.5f, static_cast<float>(-0.95 * rounding), true, 0.0f, true},
        {"variance below 0 beyond rounding", 1.0f, 0.5f, static_cast<float>(-1.05 * rounding), true, 0.0f, false},
        {"variance above C0 by rounding", 1.0f, 0.5f, 1.0f + static_cast<float>(0.9 * rounding), true, 0.0f, true},
        {"variance above C0 beyond rounding", 1.0f, 0.5f, 1.0f + static_cast<float>(1.1 * rounding), true, 0.0f, false},
        {"mean at 8 sqrt(C0)", 4.0f, -16.0f, 1.0f, true, 0.0f, true},
        {"mean beyond 8 sqrt(C0)", 4.0f, -16.01f, 1.0f, true, 0.0f, false},
        {"mean at 8 times the measured magnitude", 1.0f, 24.0f, 0.5f, true, 3.0f, true},
        {"mean beyond 8 times the measured magnitude", 1.0f, 24.01f, 0.5f, true, 3.0f, false},
        {"a weight not finite", 1.0f, 0.5f, 0.5f, false, 0.0f, false},
        {"mean not finite", 1.0f, nan, 0.5f, true, 0.0f, false},
        {"variance not finite", 1.0f, 0.5f, -inf, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kriging_result_is_sound(10, c.c0, c.mean, c.variance, 1.0, c.weights_finite,
                                          c.measured_magnitude),
                  c.sound);
    }
}

TEST(KrigeNode, FarNeighboursUseTheModel) {
    // On a 300-cell line two neighbours 260 cells apart lie outside the table.
    KrigeFixture f(grid_definition(300, 1, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 100.0f);
    std::vector<float> field(300, 0.0f);
    std::vector<std::uint8_t> flags(300, 0);
    field[0] = 1.0f, flags[0] = 1;
    field[260] = -1.0f, flags[260] = 1;
    const auto [mean, sd] = f.krige(131, 1, field, flags);
    ASSERT_EQ(f.search.found, 2);
    // Symmetric neighbours with opposite values: mean 0; both weights equal.
    const double c0 = 1.1, c = std::exp(-130.0 / 100.0), c12 = std::exp(-260.0 / 100.0);
    const double w = c / (c0 + c12);
    EXPECT_NEAR(mean, 0.0, 1e-6);
    EXPECT_NEAR(sd, std::sqrt(c0 - 2 * w * c), 1e-5);
}

}  // namespace
