// Exact structural cases of sequential Gaussian simulation: the random path,
// the search template and table, the neighbour search, kriging of one cell,
// measurement placement, the driver's progress lines and stops.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/run_parameters_of.h"
#include "engine/kriging/covariance_table.h"
#include "engine/generate_fields.h"
#include "engine/kriging/krige_node.h"
#include "engine/kriging/random_path.h"
#include "engine/kriging/simulate_realization.h"

namespace {

using namespace vostik;

struct Ijk {
    int i, j, k;
};
Ijk indices_of(const GRID_DEFINITION& g, std::int64_t c) {
    const std::int64_t t = c - 1;
    return {static_cast<int>(t % g.NX) + 1, static_cast<int>((t / g.NX) % g.NY) + 1,
            static_cast<int>(t / g.NXY) + 1};
}

// Model and settings as configuration sets them for an isotropic model.
struct TableSetup {
    GRID_DEFINITION grid;
    ENGINE_SETTINGS settings;
    SgsModel model;
    SimulationTables tables;
    TableSetup(GRID_DEFINITION g, int code, float sill, float nugget, float a1) : grid(g) {
        SgsModelParameters p;
        p.MODEL_CODE = code;
        p.SILL = sill;
        p.NUGGET = nugget;
        p.a1 = a1;
        model.configure(p);
        const float r = 6.0f * a1;
        settings.search_radius_sq = r * r;
        settings.search_ratios = {(6.0f * a1) / r, (6.0f * a1) / r};
        model.SET_MATRICES(settings.search_angles.data(), settings.search_ratios.data());
        BUILD_COVARIANCE_TABLE(grid, settings, model, tables);
    }
};

// ---------------------------------------------------------------- path

// The path of a seed, with working arrays of its own.
std::vector<std::int32_t> path_of(const GRID_DEFINITION& g, std::int32_t seed, MinstdGenerator& minstd) {
    const auto n = static_cast<std::size_t>(g.N);
    std::vector<double> keys(n), cells(n);
    std::vector<std::int32_t> path(n);
    BUILD_RANDOM_PATH(g, 3, seed, minstd, keys, cells, path);
    return path;
}

TEST(RandomPath, CoarseGridGroupsOn24Cube) {
    const auto g = grid_definition(24, 24, 24, 1.0f, 1.0f, 1.0f);
    std::vector<double> keys(static_cast<std::size_t>(g.N), 0.5);
    SHIFT_COARSE_GRID_KEYS(g, 3, keys.data());
    auto key = [&](int i, int j, int k) { return keys[static_cast<std::size_t>(g.cell_number(i, j, k) - 1)]; };
    EXPECT_EQ(key(24, 24, 24), 0.5 - 6);
    EXPECT_EQ(key(12, 12, 12), 0.5 - 4);
    EXPECT_EQ(key(8, 8, 8), 0.5 - 3);
    EXPECT_EQ(key(4, 4, 4), 0.5 - 1);
    EXPECT_EQ(key(1, 1, 1), 0.5);

    MinstdGenerator minstd;
    const auto path = path_of(g, 1234, minstd);
    ASSERT_EQ(path.size(), static_cast<std::size_t>(g.N));
    std::vector<int> seen(static_cast<std::size_t>(g.N) + 1, 0);
    for (int c : path) ++seen[static_cast<std::size_t>(c)];
    EXPECT_TRUE(std::all_of(seen.begin() + 1, seen.end(), [](int s) { return s == 1; }));

    auto all_in = [](Ijk c, std::initializer_list<int> set) {
        auto in = [&](int v) { return std::find(set.begin(), set.end(), v) != set.end(); };
        return in(c.i) && in(c.j) && in(c.k);
    };
    auto group = [&](Ijk c) {  // S of the cell
        if (c.i == 24 && c.j == 24 && c.k == 24) return 6;
        if (all_in(c, {12, 24})) return 4;
        if (all_in(c, {8, 16, 24})) return 3;
        if (c.i % 4 == 0 && c.j % 4 == 0 && c.k % 4 == 0) return 1;
        return 0;
    };
    EXPECT_EQ(group(indices_of(g, path[0])), 6);
    int previous = 6;
    std::vector<int> counts(7, 0);
    for (int c : path) {
        const int s = group(indices_of(g, c));
        EXPECT_LE(s, previous);
        previous = s;
        ++counts[static_cast<std::size_t>(s)];
    }
    EXPECT_EQ(counts[6], 1);
    EXPECT_EQ(counts[4], 7);
    EXPECT_EQ(counts[3], 27 - 1 - 0);  // 3^3 cells of {8,16,24}^3 but (24,24,24)
    EXPECT_EQ(counts[1], 216 - 1 - 7 - 26);
}

TEST(RandomPath, ShortAxesUseIndexOne) {
    MinstdGenerator minstd;
    {
        const auto g = grid_definition(5, 5, 1, 1.0f, 1.0f, 1.0f);
        std::vector<double> keys(25, 0.5);
        SHIFT_COARSE_GRID_KEYS(g, 3, keys.data());
        EXPECT_EQ(keys[0], 0.5 - 6);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 0.5), 24);
        for (std::int32_t seed : {1, 7, 32768}) EXPECT_EQ(path_of(g, seed, minstd)[0], 1);
    }
    {
        const auto g = grid_definition(10, 10, 1, 1.0f, 1.0f, 1.0f);
        std::vector<double> keys(100, 0.5);
        SHIFT_COARSE_GRID_KEYS(g, 3, keys.data());
        EXPECT_EQ(keys[0], 0.5 - 5);
        for (auto [i, j] : {std::pair{4, 4}, {4, 8}, {8, 4}, {8, 8}})
            EXPECT_EQ(keys[static_cast<std::size_t>(g.cell_number(i, j, 1) - 1)], 0.5 - 1);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 0.5), 95);
        const auto path = path_of(g, 99, minstd);
        EXPECT_EQ(path[0], 1);
        const std::set<int> next(path.begin() + 1, path.begin() + 5);
        EXPECT_EQ(next, (std::set<int>{34, 38, 74, 78}));
    }
}

TEST(RandomPath, SeedFixesThePath) {
    const auto g = grid_definition(7, 6, 3, 1.0f, 1.0f, 1.0f);
    // Seed 1 as well: it reseeds like any other, it does not restart from
    // the remembered seed.
    for (std::int32_t seed : {1, 321, 32768, 1073741823}) {
        SCOPED_TRACE(seed);
        MinstdGenerator a, b;
        b.MINSTD_SEED(555);  // the reseed makes the earlier state and seed irrelevant
        EXPECT_EQ(path_of(g, seed, a), path_of(g, seed, b));
        // The reseed's discarded draw and one key per cell.
        MinstdGenerator after;
        after.MINSTD_SEED(seed);
        after.skip(1 + static_cast<std::uint64_t>(g.N));
        EXPECT_EQ(b.state(), after.state());
        EXPECT_EQ(b.remembered_seed(), seed);
        EXPECT_NE(path_of(g, seed, a), path_of(g, seed + 1, b));
    }
}

// ---------------------------------------------------------------- table and template

TEST(CovarianceTable, HalfExtentsAndCompactSize) {
    TableSetup s1(grid_definition(1, 1, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 1.0f);
    EXPECT_EQ(s1.tables.table.values.size(), 1u);
    EXPECT_EQ(s1.tables.search_template.length(), 1);
    EXPECT_EQ(s1.tables.search_template.zero_offset_entry, 0);

    TableSetup s2(grid_definition(6, 4, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.0f, 100.0f);
    EXPECT_EQ(s2.tables.table.hx, 5);
    EXPECT_EQ(s2.tables.table.hy, 3);
    EXPECT_EQ(s2.tables.table.hz, 0);
    EXPECT_EQ(s2.tables.table.values.size(), 11u * 7u);
    EXPECT_EQ(s2.tables.search_template.length(), 77);  // every offset inside the radius

    TableSetup s3(grid_definition(600, 2, 2, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 0.2f);
    EXPECT_EQ(s3.tables.table.hx, 250);
    EXPECT_FALSE(s3.tables.table.covers(251, 0, 0));
    EXPECT_TRUE(s3.tables.table.covers(-250, 1, -1));
    // Up to 151 cells along y and z the table covers the axis.
    TableSetup s4(grid_definition(3, 151, 2, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 0.2f);
    EXPECT_EQ(s4.tables.table.hy, 150);
    EXPECT_TRUE(s4.tables.table.covers(0, -150, 0));
    TableSetup s5(grid_definition(3, 2, 152, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 0.2f);
    EXPECT_EQ(s5.tables.table.hz, 150);
    EXPECT_FALSE(s5.tables.table.covers(0, 0, 151));
}

TEST(CovarianceTable, SphericalTemplateOrder) {
    // Spherical model, range 2.5 cells: offsets beyond the range have
    // covariance 0 and come after every positive covariance, nearest first.
    TableSetup s(grid_definition(20, 20, 1, 1.0f, 1.0f, 1.0f), 1, 1.0f, 0.2f, 2.5f);
    const auto& t = s.tables.search_template;
    const auto& table = s.tables.table;
    ASSERT_GT(t.length(), 5);
    // Entry 1: the zero offset (positive nugget); its covariance is C0.
    EXPECT_EQ(t.zero_offset_entry, 0);
    EXPECT_FLOAT_EQ(s.tables.zero_offset_covariance, 1.2f);
    EXPECT_FLOAT_EQ(table.at(0, 0, 0), 1.2f);
    // Entries 2 to 5: the four unit offsets, then the four diagonal ones.
    std::set<std::pair<int, int>> first4, next4;
    for (int e = 1; e <= 4; ++e) first4.insert({int(t.di[e]), int(t.dj[e])});
    for (int e = 5; e <= 8; ++e) next4.insert({int(t.di[e]), int(t.dj[e])});
    EXPECT_EQ(first4, (std::set<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
    EXPECT_EQ(next4, (std::set<std::pair<int, int>>{{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}));
    // Unit offset: 1 - 0.4*(1.5 - 0.5*0.16) = 0.432.
    EXPECT_NEAR(table.at(1, 0, 0), 1.0 - 0.4 * (1.5 - 0.5 * 0.16), 1e-6);

    // Covariances never increase along the template; in the zero tail the
    // search distance never decreases; every offset of the radius is there.
    bool in_tail = false;
    double last_c = 1e30, last_q = -1;
    std::int64_t inside = 0;
    for (int i = -19; i <= 19; ++i)
        for (int j = -19; j <= 19; ++j) inside += (i * i + j * j <= 15 * 15) ? 1 : 0;
    EXPECT_EQ(t.length(), inside);
    for (std::int64_t e = 0; e < t.length(); ++e) {
        const double c = table.at(t.di[e], t.dj[e], t.dk[e]);
        const double q = double(t.di[e]) * t.di[e] + double(t.dj[e]) * t.dj[e];
        EXPECT_LE(c, last_c) << "entry " << e;
        if (c == 0.0) {
            if (in_tail) {
                EXPECT_GE(q, last_q) << "entry " << e;
            }
            in_tail = true;
            last_q = q;
            EXPECT_GE(q, 2.5 * 2.5 - 1e-6);
        } else {
            EXPECT_FALSE(in_tail) << "positive covariance after the zero tail, entry " << e;
        }
        last_c = c;
    }
    EXPECT_TRUE(in_tail);
}

TEST(CovarianceTable, ZeroOffsetFoundWithoutNugget) {
    // Without a nugget a Gaussian model's nearest offsets tie with the zero
    // offset in single precision; the template still knows where it is.
    TableSetup s(grid_definition(30, 1, 1, 0.001f, 1.0f, 1.0f), 3, 1.0f, 0.0f, 10.0f);
    const auto& t = s.tables.search_template;
    ASSERT_GE(t.zero_offset_entry, 0);
    EXPECT_EQ(t.di[static_cast<std::size_t>(t.zero_offset_entry)], 0);
}

TEST(CovarianceTable, OnlyZeroOffsetWhenRadiusBelowCellSize) {
    TableSetup s(grid_definition(5, 5, 1, 10.0f, 10.0f, 10.0f), 2, 1.0f, 0.1f, 1.0f);
    EXPECT_EQ(s.tables.search_template.length(), 1);
}

// ---------------------------------------------------------------- search

TEST(SearchSimulatedNodes, CornerCellAndMarkers) {
    TableSetup s(grid_definition(6, 6, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 2.0f);
    const auto& g = s.grid;
    std::vector<float> field(36, 0.0f);
    std::vector<std::uint8_t> flags(36, 1);
    flags[0] = 0;  // the corner cell itself is not simulated
    NODE_SEARCH search;
    search.max_found = 100;
    SEARCH_SIMULATED_NODES(1, 1, 1, field.data(), flags.data(), g, s.tables, search);
    EXPECT_EQ(search.found, 35);  // every other cell, outside candidates not counted
    std::set<std::pair<float, float>> first2 = {{search.x[0], search.y[0]}, {search.x[1], search.y[1]}};
    EXPECT_EQ(first2, (std::set<std::pair<float, float>>{{1.5f, 0.5f}, {0.5f, 1.5f}}));
    EXPECT_EQ(search.x[2], 1.5f);  // then the diagonal neighbour
    EXPECT_EQ(search.y[2], 1.5f);

    // Values do not mark cells: a flagged -99 or -1000 is found, an unflagged
    // cell or a not-a-number value is not.
    std::fill(flags.begin(), flags.end(), 0);
    flags[1] = 1, field[1] = -1000.0f;               // (2,1)
    flags[6] = 1, field[6] = std::nanf("");         // (1,2)
    flags[7] = 1, field[7] = -98.9f;                // (2,2)
    field[2] = 5.0f;                                 // (3,1) holds a value, not simulated
    SEARCH_SIMULATED_NODES(1, 1, 1, field.data(), flags.data(), g, s.tables, search);
    ASSERT_EQ(search.found, 2);
    EXPECT_EQ(search.value[0], -1000.0f);
    EXPECT_EQ(search.value[1], -98.9f);

    // The cap of found cells.
    std::fill(flags.begin(), flags.end(), 1);
    search.max_found = 3;
    SEARCH_SIMULATED_NODES(3, 3, 1, field.data(), flags.data(), g, s.tables, search);
    EXPECT_EQ(search.found, 3);
}

// ---------------------------------------------------------------- kriging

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

TEST(KrigeNode, SingularSystemsDrawFromTheModel) {
    // Without nugget and with a Gaussian model of long range, two neighbours a
    // tiny distance apart make the system singular; a sill of 4 shows the
    // standard deviation sqrt(C0) = 2.
    KrigeFixture f(grid_definition(3, 1, 1, 1e-3f, 1.0f, 1.0f), 3, 4.0f, 0.0f, 50.0f);
    std::vector<float> field = {0.3f, 0.0f, 0.4f};
    std::vector<std::uint8_t> flags = {1, 0, 1};
    const auto [mean, sd] = f.krige(2, 1, field, flags);
    ASSERT_EQ(f.search.found, 2);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(sd, 2.0f);
    ASSERT_EQ(f.console.size(), 1u);
    EXPECT_EQ(f.console[0], " kriging system is singular");

    // One neighbour whose variance is 0 (sill and nugget 0): also singular.
    KrigeFixture g(grid_definition(2, 1, 1, 1.0f, 1.0f, 1.0f), 2, 0.0f, 0.0f, 1.0f);
    std::vector<float> f2 = {0.5f, 0.0f};
    std::vector<std::uint8_t> fl2 = {1, 0};
    const auto [m2, sd2] = g.krige(2, 1, f2, fl2);
    EXPECT_EQ(m2, 0.0f);
    EXPECT_EQ(sd2, 0.0f);
    EXPECT_EQ(g.console.size(), 1u);
}

// Systems that pass the pivot test but whose solution no correct simple
// kriging gives: the cell falls back as a singular one would.
TEST(KrigeNode, IllConditionedSystemsFallBack) {
    struct Case {
        const char* name;
        GRID_DEFINITION grid;
        int code;
        float sill, nugget, a1;
        int target;
        std::vector<std::pair<int, float>> neighbours;  // cell (along x), value
        float measured_magnitude;
        KrigingOutcome outcome;
        float mean_low, mean_high;  // when solved
    };
    const auto line8 = grid_definition(8, 1, 1, 1.0f, 1.0f, 1.0f);
    const Case cases[] = {
        // A smooth model without nugget: weights 3.4, -4.7, 3.2, -0.9.
        {"Gaussian without nugget, neighbours on a trend", line8, 3, 1.0f, 0.0f, 5.0f, 5,
         {{1, 0.1f}, {2, 0.2f}, {3, 0.3f}, {4, 0.4f}}, 0.0f, KrigingOutcome::SOLVED, 0.45f, 0.55f},
        // The same weights on values no smooth field holds: a mean of -12.2,
        // beyond 8 sqrt(C0).
        {"Gaussian without nugget, alternating neighbours", line8, 3, 1.0f, 0.0f, 5.0f, 5,
         {{1, 1.0f}, {2, -1.0f}, {3, 1.0f}, {4, -1.0f}}, 0.0f, KrigingOutcome::ILL_CONDITIONED, 0, 0},
        // Measurements of magnitude 2 put such a mean within reach.
        {"the same, measured values of magnitude 2", line8, 3, 1.0f, 0.0f, 5.0f, 5,
         {{1, 1.0f}, {2, -1.0f}, {3, 1.0f}, {4, -1.0f}}, 2.0f, KrigingOutcome::SOLVED, -12.3f, -12.1f},
        // Cells of 1e-5 lie at zero distance from their neighbours (the
        // threshold is absolute): both neighbours get C0, and the variance
        // C0 - 2 (0.62 C0) is far below 0.
        {"cells of 1e-5 with range 4e-5", grid_definition(3, 1, 1, 1e-5f, 1e-5f, 1e-5f), 2, 1.0f,
         0.001f, 4e-5f, 2, {{1, 0.5f}, {3, -0.2f}}, 0.0f, KrigingOutcome::ILL_CONDITIONED, 0, 0},
        // A pivot below 1e-7 (two neighbours 1e-3 apart, range 50).
        {"pivot below the tolerance", grid_definition(3, 1, 1, 1e-3f, 1.0f, 1.0f), 3, 4.0f, 0.0f,
         50.0f, 2, {{1, 0.3f}, {3, 0.4f}}, 0.0f, KrigingOutcome::SINGULAR, 0, 0},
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
        if (c.outcome == KrigingOutcome::SOLVED) {
            EXPECT_GE(mean, c.mean_low);
            EXPECT_LE(mean, c.mean_high);
            EXPECT_LT(sd, 0.1f);
            EXPECT_TRUE(f.console.empty());
        } else {
            // Drawn from the model's own distribution.
            EXPECT_EQ(mean, 0.0f);
            EXPECT_EQ(sd, std::sqrt(c.sill + c.nugget));
            EXPECT_EQ(f.console, std::vector<std::string>{" kriging system is singular"});
        }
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

// ---------------------------------------------------------------- driver

struct RunResult {
    std::vector<double> G, Y;
    std::vector<std::string> console, log;
};

struct RunInput {
    int nx = 5, ny = 5, nz = 1;
    double dx = 1, dy = 1, dz = 1;
    int cov_type = 1;
    double sill = 1, nugget = 0.01, shape = 0.5, a1 = 2, a2 = 2, a3 = 2, a1_lower = 0;
    double t1 = 0, t2 = 0, t3 = 0;
    int nmc = 3;
    std::vector<double> table = {0, 0, 0, 0, 0};  // rows of (c1, c2, c3, value, error variance)
    int nb_meas = 0;
    int y_scheme = 0;
    double alpha = 1.5;
    int run_seed = 48271;
};

RunResult run_fields(const RunInput& in) {
    RunResult out;
    const int R = std::max(in.nb_meas, 1);
    const std::int64_t N = std::int64_t(in.nx) * in.ny * in.nz;
    std::vector<double> coords(static_cast<std::size_t>(R) * 3), values(static_cast<std::size_t>(R));
    std::vector<double> variances(static_cast<std::size_t>(std::max(0, in.nb_meas)), 0.0);
    for (int i = 0; i < R; ++i) {
        for (int c = 0; c < 3; ++c) coords[static_cast<std::size_t>(i + c * R)] = in.table[static_cast<std::size_t>(i * 5 + c)];
        values[static_cast<std::size_t>(i)] = in.table[static_cast<std::size_t>(i * 5 + 3)];
        if (i < in.nb_meas) variances[static_cast<std::size_t>(i)] = in.table[static_cast<std::size_t>(i * 5 + 4)];
    }
    out.G.assign(static_cast<std::size_t>(N * std::max(in.nmc, 0)), -5.0);
    out.Y.assign(out.G.size(), -5.0);
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(in.run_seed);
    SimulationMessages m;
    m.console = [&](std::string_view t) { out.console.emplace_back(t); };
    m.run_log = [&](std::string_view t) { out.log.emplace_back(t); };
    FieldGenerator gen(minstd, m);
    gen.GENERATE_FIELDS(1, in.nmc, vostik_test::run_parameters_of(in), {coords.data(), variances.data(), values.data()},
                        static_cast<std::int32_t>(N), 0, out.G.data(), out.Y.data());
    return out;
}

TEST(GenerateFields, ProgressLines) {
    EXPECT_EQ(progress_line(0, 7, 25),
              "process   0: field n.                    7 out of                   25");
    struct Case {
        int K;
        std::vector<int> at;
    };
    std::vector<int> every10;
    for (int r = 10; r <= 100; r += 10) every10.push_back(r);
    const std::vector<Case> cases = {{0, {}}, {1, {1}}, {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                     {25, {10, 20}}, {100, every10}, {101, {100}}};
    for (const auto& c : cases) {
        RunInput in;
        in.nx = in.ny = 1;
        in.nmc = c.K;
        const RunResult r = run_fields(in);
        std::vector<std::string> want;
        for (int at : c.at) want.push_back(progress_line(0, at, c.K));
        EXPECT_EQ(r.console, want) << "K = " << c.K;
    }
}

TEST(GenerateFields, NoRealizationDrawsNothing) {
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(777);
    FieldGenerator gen(minstd, SimulationMessages{});
    double v = 3.0, c = 0.0, coords[3] = {0, 0, 0};
    RunInput in;
    in.nx = in.ny = 1;
    in.nugget = 0, in.shape = 0, in.a1 = in.a2 = in.a3 = 1;
    in.nmc = 0, in.nb_meas = 1, in.alpha = 1.0;
    gen.GENERATE_FIELDS(1, 0, vostik_test::run_parameters_of(in), {coords, &c, &v}, 1, 0, nullptr, nullptr);
    EXPECT_EQ(minstd.state(), 777);
}

TEST(GenerateFields, DataMean) {
    const double v[] = {1.0, 2.0, 4.0};
    EXPECT_EQ(data_mean_of(3, v), 1.0 / 3 + 2.0 / 3 + 4.0 / 3);
    EXPECT_EQ(data_mean_of(0, v), 1.0);
    EXPECT_EQ(data_mean_of(-2, v), 1.0);
}

TEST(GenerateFields, NoMeasurementsShiftByTheTableRow) {
    RunInput in;
    in.y_scheme = 0;
    in.table = {3, 3, 0, 2.5, 0};
    const RunResult r = run_fields(in);
    for (double y : r.Y) EXPECT_EQ(y, 2.5);
    double mean = 0;
    for (double g : r.G) mean += g / r.G.size();
    EXPECT_NEAR(mean, 2.5, 1.0);
    EXPECT_NE(r.G[0], r.G[1]);
}

TEST(GenerateFields, MeasurementsAreHonouredAndPlacedByAxis) {
    // Two measurements (error variance 0): the first coordinate column runs
    // along y, the second along x. Their cells keep the data in every
    // realization: the measured value, since the centred value plus the data
    // mean gives it back (up to single precision).
    RunInput in;
    in.nx = 6, in.ny = 4;
    in.nb_meas = 2;
    in.nmc = 4;
    in.table = {1.2, 4.7, 0.3, 3.0, 0.0,   // y = 1.2, x = 4.7 -> cell (5, 2)
                3.5, 0.2, 0.9, -1.0, 0.0};  // y = 3.5, x = 0.2 -> cell (1, 4)
    const RunResult r = run_fields(in);
    const int N = 24;
    for (int k = 0; k < in.nmc; ++k) {
        EXPECT_NEAR(r.G[static_cast<std::size_t>(k * N + (5 + 6 * 1) - 1)], 3.0, 1e-6) << k;
        EXPECT_NEAR(r.G[static_cast<std::size_t>(k * N + (1 + 6 * 3) - 1)], -1.0, 1e-6) << k;
    }
}

TEST(GenerateFields, TwoMeasurementsInOneCell) {
    // Cell (2, 2) of unit cells has its centre at (1.5, 1.5). Nearer wins;
    // on a tie the later one.
    struct Case {
        std::vector<double> table;
        double kept;
    };
    const std::vector<Case> cases = {
        {{1.6, 1.6, 0.5, 10.0, 0, 1.1, 1.1, 0.5, 20.0, 0}, 10.0},  // first nearer
        {{1.1, 1.1, 0.5, 10.0, 0, 1.6, 1.6, 0.5, 20.0, 0}, 20.0},  // second nearer
        {{1.25, 1.5, 0.5, 10.0, 0, 1.5, 1.75, 0.5, 20.0, 0}, 20.0},  // tie: later
    };
    for (const auto& c : cases) {
        RunInput in;
        in.nb_meas = 2;
        in.nmc = 2;
        in.table = c.table;
        const RunResult r = run_fields(in);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(r.G[static_cast<std::size_t>(25 * k + 6)], c.kept, 1e-5);
    }
}

TEST(GenerateFields, MeasurementErrorPerturbsTheData) {
    RunInput in;
    in.nb_meas = 1;
    in.nmc = 400;
    in.nx = in.ny = 3;
    in.table = {1.5, 1.5, 0.5, 2.0, 0.25};  // cell (2, 2), error sd 0.5
    const RunResult r = run_fields(in);
    // With one measurement the data mean is the value: the cell holds
    // 2 + 0.5 g in realization k with g the realization's normal error.
    double s = 0, s2 = 0;
    for (int k = 0; k < in.nmc; ++k) {
        const double v = r.G[static_cast<std::size_t>(9 * k + 4)] - 2.0;
        s += v, s2 += v * v;
    }
    EXPECT_NEAR(s / in.nmc, 0.0, 0.1);
    EXPECT_NEAR(std::sqrt(s2 / in.nmc), 0.5, 0.06);
}

TEST(GenerateFields, YSchemes) {
    RunInput in;
    in.nx = in.ny = 5;
    in.nmc = 3;
    in.table = {0, 0, 0, 1.25, 0};
    in.y_scheme = 1;
    in.alpha = 2.0;
    RunResult r = run_fields(in);
    EXPECT_EQ(r.Y, r.G);  // the multiplier is exp(0) = 1

    in.alpha = 1.2;
    r = run_fields(in);
    EXPECT_NE(r.Y, r.G);
    in.y_scheme = 2;
    r = run_fields(in);
    // The path of a 5 x 5 x 1 grid starts at cell 1: Y equals G there.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.Y[static_cast<std::size_t>(25 * k)], r.G[static_cast<std::size_t>(25 * k)]);
    EXPECT_NE(r.Y[1], r.G[1]);

    // A Y field takes every second additive draw: G changes with it.
    in.y_scheme = 0;
    const RunResult g0 = run_fields(in);
    in.y_scheme = 1;
    const RunResult g1 = run_fields(in);
    EXPECT_NE(g0.G, g1.G);
}

TEST(GenerateFields, UnknownModelOrSchemeStops) {
    {
        // COV_TYPE 2 with NMC = 5: the progress line of realization 1, then
        // the message, and a stop with status 0.
        std::vector<std::string> console;
        MinstdGenerator minstd;
        SimulationMessages m;
        m.console = [&](std::string_view t) { console.emplace_back(t); };
        FieldGenerator gen(minstd, m);
        std::vector<double> G(125), Y(125), c(3), v(1), cov;
        try {
            RunInput in;
            in.nugget = 0.1, in.shape = 0, in.cov_type = 2, in.nmc = 5, in.alpha = 1.0;
            gen.GENERATE_FIELDS(1, 5, vostik_test::run_parameters_of(in), {c.data(), cov.data(), v.data()}, 25, 0,
                                G.data(), Y.data());
            ADD_FAILURE() << "no stop";
        } catch (const SimulationStop& e) {
            EXPECT_EQ(std::string(e.what()), "Please select a valid covariance model");
            EXPECT_EQ(e.status(), 0);
        }
        EXPECT_EQ(console, (std::vector<std::string>{progress_line(0, 1, 5),
                                                     " Please select a valid covariance model"}));
    }

    // Capture the lines through a run that stops.
    for (int scheme : {3, 2}) {
        RunInput y;
        y.y_scheme = scheme;
        y.nmc = 2;
        RunResult out;
        MinstdGenerator minstd;
        SimulationMessages m;
        m.console = [&](std::string_view t) { out.console.emplace_back(t); };
        m.run_log = [&](std::string_view t) { out.log.emplace_back(t); };
        FieldGenerator gen(minstd, m);
        std::vector<double> G(50), Y(50), c(3), v(1), cov;
        bool stopped = false;
        try {
            RunInput in;
            in.nugget = 0.1, in.shape = 0, in.nmc = 2, in.y_scheme = scheme, in.alpha = 1.0;
            gen.GENERATE_FIELDS(1, 2, vostik_test::run_parameters_of(in), {c.data(), cov.data(), v.data()}, 25, 0,
                                G.data(), Y.data());
        } catch (const SimulationStop&) {
            stopped = true;
        }
        if (scheme == 3) {
            EXPECT_TRUE(stopped);
            ASSERT_FALSE(out.console.empty());
            EXPECT_EQ(out.console.back(), " Please select a valid strategy for generating the Y field");
            EXPECT_EQ(out.log, std::vector<std::string>{" Please select a valid strategy for generating the Y field"});
        } else {
            EXPECT_FALSE(stopped);
        }
    }
}

TEST(GenerateFields, Deterministic) {
    RunInput in;
    in.nx = 8, in.ny = 6, in.nz = 3;
    in.nmc = 3;
    in.y_scheme = 1;
    in.nb_meas = 1;
    in.table = {2, 3, 1, 0.7, 0.1};
    const RunResult a = run_fields(in), b = run_fields(in);
    EXPECT_EQ(a.G, b.G);
    EXPECT_EQ(a.Y, b.Y);
    // Input seeds 0 and 1 give the same run seed.
    MinstdGenerator s0, s1;
    EXPECT_EQ(s0.MINSTD_INTEGER(0), s1.MINSTD_INTEGER(1));
    in.run_seed = 12345;
    const RunResult c = run_fields(in);
    EXPECT_NE(a.G, c.G);
}

TEST(GenerateFields, SeedsZeroAndOneGiveTheSameRun) {
    RunInput in;
    in.nx = 7, in.ny = 5;
    in.nmc = 3;
    in.y_scheme = 2;
    MinstdGenerator zero, one;
    in.run_seed = zero.MINSTD_INTEGER(0);
    const RunResult a = run_fields(in);
    in.run_seed = one.MINSTD_INTEGER(1);
    const RunResult b = run_fields(in);
    EXPECT_EQ(in.run_seed, 48271);
    EXPECT_EQ(a.G, b.G);
    EXPECT_EQ(a.Y, b.Y);
}

TEST(GenerateFields, FallbackLine) {
    struct Case {
        KrigingFallbacks fallbacks;
        std::int64_t realizations;
        std::string line;
    };
    const Case cases[] = {
        {{0, 0}, 20, ""},
        {{1, 0}, 1,
         " 1 cell of 1 realization had kriging systems that could not be solved reliably (1 "
         "singular, 0 ill-conditioned); each was drawn from the model's own distribution."},
        {{14382, 916}, 20,
         " 15298 cells of 20 realizations had kriging systems that could not be solved reliably "
         "(14382 singular, 916 ill-conditioned); each was drawn from the model's own distribution."},
    };
    for (const Case& c : cases) EXPECT_EQ(kriging_fallback_line(c.fallbacks, c.realizations), c.line);
}

// The cells whose kriging system fell back, summed over the realizations: one
// line after them on the console and in the run log, none without such cells.
TEST(GenerateFields, FallbacksAreCountedOverTheRun) {
    struct Case {
        const char* name;
        RunInput in;
        bool singular, ill_conditioned;  // expected among the fallbacks
    };
    RunInput valid;  // exponential, nugget 0.01
    valid.nx = 10, valid.ny = 9;
    RunInput gaussian = valid;  // no nugget: pivots below 1e-7, and runaway means
    gaussian.cov_type = 4, gaussian.nugget = 0.0, gaussian.a1 = gaussian.a2 = gaussian.a3 = 4.0;
    gaussian.nmc = 6;
    RunInput tiny = valid;  // cells of 1e-5, range 4e-5: neighbours at zero distance
    tiny.dx = tiny.dy = tiny.dz = 1e-5, tiny.a1 = tiny.a2 = tiny.a3 = 4e-5, tiny.nugget = 0.001;
    const Case cases[] = {
        {"exponential with nugget", valid, false, false},
        {"Gaussian without nugget", gaussian, true, true},
        {"cells of 1e-5, range 4e-5", tiny, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run_fields(c.in);
        const auto singular_lines =
            std::count(r.console.begin(), r.console.end(), std::string(" kriging system is singular"));
        std::vector<std::string> counted;
        for (const auto& l : r.console)
            if (l.find("could not be solved reliably") != std::string::npos) counted.push_back(l);
        if (!c.singular && !c.ill_conditioned) {
            EXPECT_EQ(singular_lines, 0);
            EXPECT_TRUE(counted.empty());
            EXPECT_TRUE(r.log.empty());
            continue;
        }
        ASSERT_EQ(counted.size(), 1u);
        EXPECT_EQ(r.console.back(), counted[0]);
        EXPECT_EQ(r.log, counted);
        long long total = 0, s = 0, i = 0;
        int k = 0;
        ASSERT_EQ(std::sscanf(counted[0].c_str(), " %lld cells of %d realizations had kriging systems "
                                                  "that could not be solved reliably (%lld singular, %lld",
                              &total, &k, &s, &i),
                  4)
            << counted[0];
        EXPECT_EQ(k, c.in.nmc);
        EXPECT_EQ(total, singular_lines);
        EXPECT_EQ(s + i, total);
        EXPECT_EQ(s > 0, c.singular);
        EXPECT_EQ(i > 0, c.ill_conditioned);
    }
}

TEST(GenerateFields, SameArraysWithAnyThreadCount) {
    // The table is built by several threads; the fields must not show it.
    RunInput in;
    in.nx = 12, in.ny = 9, in.nz = 4;
    in.cov_type = 6;  // TPV: the costliest table entries
    in.sill = 0.5, in.shape = 0.4, in.a1 = 6, in.a2 = 3, in.a3 = 2, in.a1_lower = 0.5;
    in.t1 = 25, in.t2 = 10, in.t3 = -5;
    in.nmc = 2;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    const RunResult one = run_fields(in);
    omp_set_num_threads(4);
    const RunResult four = run_fields(in);
    omp_set_num_threads(saved);
    EXPECT_EQ(one.G, four.G);
}

}  // namespace
