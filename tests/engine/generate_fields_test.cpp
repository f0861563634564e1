// The realization driver: progress lines, measurement placement and
// perturbation, the data mean, the Y schemes, the stops, the count of
// kriging fallbacks and the same arrays on any thread count.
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
#include "engine/generate_fields.h"

namespace {

using namespace vostik;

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
    const std::int64_t N = std::int64_t(in.nx) * in.ny * in.nz;
    const auto measurements = vostik_test::measurement_arrays(in.table, in.nb_meas);
    out.G.assign(static_cast<std::size_t>(N * std::max(in.nmc, 0)), -5.0);
    out.Y.assign(out.G.size(), -5.0);
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(in.run_seed);
    SimulationMessages m;
    m.console = [&](std::string_view t) { out.console.emplace_back(t); };
    m.run_log = [&](std::string_view t) { out.log.emplace_back(t); };
    FieldGenerator gen(minstd, m);
    gen.GENERATE_FIELDS(1, in.nmc, vostik_test::run_parameters_of(in), measurements.inputs(),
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

TEST(GenerateFields, FallbackLines) {
    struct Case {
        KrigingFallbacks fallbacks;  // loaded, singular, ill-conditioned
        std::int64_t realizations;
        std::string load_line, fallback_line;
    };
    const Case cases[] = {
        {{0, 0, 0}, 20, "", ""},
        {{1, 0, 0}, 1,
         " 1 cell of 1 realization had kriging systems too ill-conditioned to solve as they stand; each "
         "was solved with 1e-05 C0 added to its diagonal, as a nugget of that size on its neighbours would "
         "add. A nugget of the model's own (for example 0.001 of the sill) avoids it.",
         ""},
        {{0, 1, 0}, 1, "",
         " 1 cell of 1 realization had kriging systems that could not be solved, even with a diagonal "
         "load (1 singular, 0 ill-conditioned); each was drawn without its neighbours (mean 0, variance "
         "C0), so the fields do not follow the model around them."},
        {{128280, 14382, 916}, 20,
         " 128280 cells of 20 realizations had kriging systems too ill-conditioned to solve as they stand; "
         "each was solved with 1e-05 C0 added to its diagonal, as a nugget of that size on its neighbours "
         "would add. A nugget of the model's own (for example 0.001 of the sill) avoids it.",
         " 15298 cells of 20 realizations had kriging systems that could not be solved, even with a "
         "diagonal load (14382 singular, 916 ill-conditioned); each was drawn without its neighbours "
         "(mean 0, variance C0), so the fields do not follow the model around them."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kriging_load_line(c.fallbacks, c.realizations), c.load_line);
        EXPECT_EQ(kriging_fallback_line(c.fallbacks, c.realizations), c.fallback_line);
    }
}

// The cells whose kriging system was solved with the load, and those drawn
// without their neighbours, summed over the realizations: a line each after
// them on the console and in the run log, the loaded first; none without
// such cells. Only the cells drawn without their neighbours have a console
// line of their own.
TEST(GenerateFields, FallbacksAreCountedOverTheRun) {
    struct Case {
        const char* name;
        RunInput in;
        bool loaded, singular, ill_conditioned;  // expected among the cells
    };
    RunInput valid;  // exponential, nugget 0.01
    valid.nx = 10, valid.ny = 9;
    RunInput gaussian = valid;  // no nugget: pivots below 1e-7, and runaway means
    gaussian.cov_type = 4, gaussian.nugget = 0.0, gaussian.a1 = gaussian.a2 = gaussian.a3 = 4.0;
    gaussian.nmc = 6;
    RunInput tiny = valid;  // cells of 1e-5, range 4e-5: neighbours at zero distance
    tiny.dx = tiny.dy = tiny.dz = 1e-5, tiny.a1 = tiny.a2 = tiny.a3 = 4e-5, tiny.nugget = 0.001;
    RunInput small = valid;  // a sill of 1e-9 without nugget: every pivot below 1e-7
    small.sill = 1e-9, small.nugget = 0.0;
    const Case cases[] = {
        {"exponential with nugget", valid, false, false, false},
        {"Gaussian without nugget", gaussian, true, false, false},
        {"cells of 1e-5, range 4e-5", tiny, true, false, true},
        {"a sill of 1e-9 without nugget", small, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run_fields(c.in);
        const auto singular_lines =
            std::count(r.console.begin(), r.console.end(), std::string(" kriging system is singular"));
        std::vector<std::string> counted;
        for (const auto& l : r.console)
            if (l.find("had kriging systems") != std::string::npos) counted.push_back(l);
        EXPECT_EQ(r.log, counted);
        ASSERT_EQ(counted.size(), std::size_t{c.loaded} + std::size_t{c.singular || c.ill_conditioned});
        if (counted.empty()) {
            EXPECT_EQ(singular_lines, 0);
            continue;
        }
        EXPECT_EQ(r.console.back(), counted.back());
        long long total = 0, s = 0, i = 0;
        int k = 0;
        if (c.loaded) {
            ASSERT_EQ(std::sscanf(counted[0].c_str(), " %lld cells of %d realizations had kriging systems too "
                                                      "ill-conditioned to solve as they stand",
                                  &total, &k),
                      2)
                << counted[0];
            EXPECT_EQ(k, c.in.nmc);
            EXPECT_GT(total, 0);
        }
        if (!c.singular && !c.ill_conditioned) {
            EXPECT_EQ(singular_lines, 0);
            continue;
        }
        ASSERT_EQ(std::sscanf(counted.back().c_str(),
                              " %lld cells of %d realizations had kriging systems that could not be "
                              "solved, even with a diagonal load (%lld singular, %lld",
                              &total, &k, &s, &i),
                  4)
            << counted.back();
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
