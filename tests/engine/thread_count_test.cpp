// The same input with 1, 2 and 8 threads gives the same run: the same
// realizations bit for bit, the same console lines in the same order, the
// generators in the same final state, and the same bytes in every
// realization, statistics and grid file. One thread runs the realizations
// one by one; more threads run them side by side.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/memory_available.h"
#include "engine/outputs/ensemble_statistics.h"
#include "engine/generate_fields.h"
#include "engine/outputs/realization_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"
#include "tests/support/same_bits.h"

namespace {

using namespace vostik;
using vostik_test::InTempDir;

struct Case {
    const char* name;
    std::int32_t NX, NY, NZ;
    std::int32_t COV_TYPE;
    double SILL, NUGGET, a1, a2, a3, theta_1;
    std::int32_t NB_MEAS;
    std::int32_t Y_SCHEME;
    double alpha;
    std::int32_t NMC;
    std::int32_t run_seed;
    double cell = 1.0;  // DX = DY = DZ
};

struct Outcome {
    std::vector<double> G, Y;
    std::vector<std::string> console, run_log;
    std::int32_t minstd_state = 0, minstd_seed = 0;
    ADDITIVE_GENERATOR_STATE additive;
    std::map<std::string, std::string> files;  // name -> bytes
};

Outcome run_with_threads(const Case& c, int threads) {
    Outcome out;
    const std::int32_t N = c.NX * c.NY * c.NZ;
    const std::int32_t R = std::max(c.NB_MEAS, 1);
    // Measurements (y, x, z columns, values, error variances) spread over
    // the grid; with none, the one row gives the data mean.
    std::vector<double> coords(static_cast<std::size_t>(R) * 3), values(R), variances(R);
    for (std::int32_t i = 0; i < R; ++i) {
        coords[i] = (0.3 + 0.25 * i) * c.NY;          // y
        coords[i + R] = (0.2 + 0.3 * i) * c.NX;       // x
        coords[i + 2 * R] = 0.5 * c.NZ;               // z
        values[i] = 0.5 - 0.4 * i;
        variances[i] = 0.02 * i;
    }

    out.G.assign(static_cast<std::size_t>(N) * c.NMC, -1.0);
    out.Y.assign(static_cast<std::size_t>(N) * c.NMC, -1.0);
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(c.run_seed);
    SimulationMessages messages;
    messages.console = [&](std::string_view t) { out.console.emplace_back(t); };
    messages.run_log = [&](std::string_view t) { out.run_log.emplace_back(t); };
    FieldGenerator generator(minstd, messages);
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    InputParameters p;
    p.NX = c.NX, p.NY = c.NY, p.NZ = c.NZ;
    p.DX = p.DY = p.DZ = c.cell;
    p.NB_MEAS = c.NB_MEAS;
    p.COV_TYPE = c.COV_TYPE;
    p.SILL = c.SILL, p.NUGGET = c.NUGGET, p.SHAPE_PARAM = 0.5;
    p.a1 = c.a1, p.a2 = c.a2, p.a3 = c.a3, p.a1_lower = 0.1;
    p.theta_1 = c.theta_1;
    p.NMC = c.NMC;
    p.Y_SCHEME = c.Y_SCHEME;
    p.alpha = c.alpha;
    generator.GENERATE_FIELDS(1, c.NMC, p, {coords.data(), variances.data(), values.data()}, N, 0,
                              out.G.data(), out.Y.data());
    out.minstd_state = minstd.state();
    out.minstd_seed = minstd.remembered_seed();
    out.additive = generator.additive().state();

    // Every file the results give: the realization files as text, then
    // as records, and all statistics files with Grid.out.
    InTempDir dir;
    for (std::int32_t option : {1, 2}) {
        WRITE_REALIZATION_FILES(out.G, out.Y, N, c.NMC, option, c.Y_SCHEME, "1.25");
        std::vector<double> G = out.G, Y = out.Y;
        FIELD_STATISTICS g_stats, y_stats;
        ENSEMBLE_STATISTICS(G, Y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, N, c.NMC, c.NX, c.NY, c.NZ,
                            c.cell, c.cell, c.cell, {option, option, option, option}, c.Y_SCHEME, "1.25");
        fileio::CLOSE_ALL_FILES();
        for (const std::string& name : dir.files()) out.files[std::to_string(option) + "/" + name] = dir.read(name);
        for (const std::string& name : dir.files()) std::filesystem::remove(dir.dir().file(name));
    }
    omp_set_num_threads(before);
    return out;
}

using vostik_test::same_bits;

}  // namespace

TEST(ThreadCount, SameRunWithOneTwoAndEightThreads) {
    const Case cases[] = {
        // 100 neighbours for most cells: the largest kriging systems.
        {"2-D, no measurements, G only", 14, 13, 1, 1, 1.0, 0.001, 2.0, 2.0, 2.0, 0.0, 0, 0, 1.5, 9, 48271},
        {"3-D, three measurements, Y scheme 1", 6, 5, 4, 1, 1.0, 0.01, 1.5, 1.0, 0.8, 30.0, 3, 1, 1.25, 8, 1234567},
        {"spherical, two measurements, Y scheme 2, progress every tenth", 9, 8, 2, 3, 2.0, 0.05, 3.0, 2.0, 1.0, 45.0, 2, 2, 1.25, 11, 777},
        // Cells of 1e-5 with a range of 4e-5 (neighbours at zero distance):
        // systems solved with the load, and systems that fail even so, whose
        // console lines must keep the realization order.
        {"loaded and singular systems", 10, 9, 1, 1, 1.0, 0.001, 4e-5, 4e-5, 4e-5, 0.0, 1, 0, 1.5, 6, 99, 1e-5},
        // Realization 9 draws realization 5's seed and draws again; the run
        // log says so after the last realization.
        {"a seed drawn again", 6, 5, 2, 1, 1.0, 0.01, 2.0, 2.0, 1.0, 0.0, 2, 1, 1.5, 12, 1309},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome one = run_with_threads(c, 1);
        ASSERT_FALSE(one.files.empty());
        if (std::string(c.name) == "loaded and singular systems") {
            std::size_t singular = 0, loaded = 0;
            for (const auto& l : one.console) {
                singular += l == " kriging system is singular";
                loaded += l.find("too ill-conditioned to solve as they stand") != std::string::npos;
            }
            EXPECT_GT(singular, 0u) << "the case should meet singular systems";
            EXPECT_EQ(loaded, 1u) << "the case should meet loaded systems";
        }
        if (std::string(c.name) == "a seed drawn again") {
            ASSERT_FALSE(one.run_log.empty());
            EXPECT_EQ(one.run_log.back(),
                      "     Realization seeds: 1 seed draw gave an earlier realization's seed and was drawn again.");
        } else {
            for (const auto& l : one.run_log) EXPECT_EQ(l.find("Realization seeds"), std::string::npos) << l;
        }
        for (int threads : {2, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Outcome many = run_with_threads(c, threads);
            EXPECT_TRUE(same_bits(many.G, one.G)) << "G_FIELDS";
            EXPECT_TRUE(same_bits(many.Y, one.Y)) << "Y_FIELDS";
            EXPECT_EQ(many.console, one.console);
            EXPECT_EQ(many.run_log, one.run_log);
            EXPECT_EQ(many.minstd_state, one.minstd_state);
            EXPECT_EQ(many.minstd_seed, one.minstd_seed);
            EXPECT_EQ(many.additive, one.additive);
            ASSERT_EQ(many.files.size(), one.files.size());
            for (const auto& [name, bytes] : one.files) {
                const auto it = many.files.find(name);
                ASSERT_NE(it, many.files.end()) << name;
                EXPECT_TRUE(it->second == bytes) << name << " differs";
            }
        }
    }
}

// A stop in the first realization (an unknown covariance model) gives the
// same console lines and the same stop with any thread count.
TEST(ThreadCount, StopInTheFirstRealizationWithAnyThreadCount) {
    for (int threads : {1, 4}) {
        std::vector<std::string> console;
        SimulationMessages messages;
        messages.console = [&](std::string_view t) { console.emplace_back(t); };
        MinstdGenerator minstd;
        minstd.MINSTD_SEED(48271);
        FieldGenerator generator(minstd, messages);
        std::vector<double> G(25 * 5), Y(25 * 5), coords(3, 0.5), values(1, 0.0), variances;
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        InputParameters p;
        p.NX = 5, p.NY = 5, p.NZ = 1;
        p.DX = p.DY = p.DZ = 1.0;
        p.COV_TYPE = 2;
        p.SILL = 1.0, p.NUGGET = 0.01, p.SHAPE_PARAM = 0.5;
        p.a1 = p.a2 = p.a3 = 2.0, p.a1_lower = 0.1;
        p.NMC = 5;
        p.alpha = 1.5;
        EXPECT_THROW(generator.GENERATE_FIELDS(1, 5, p, {coords.data(), variances.data(), values.data()},
                                               25, 0, G.data(), Y.data()),
                     SimulationStop);
        omp_set_num_threads(before);
        ASSERT_EQ(console.size(), 2u);
        EXPECT_EQ(console[1], " Please select a valid covariance model");
    }
}

// The covariance table of a grid large enough to be filled in parallel, and
// its search template, are the same with 1 and 8 threads.
TEST(ThreadCount, CovarianceTableWithOneAndEightThreads) {
    auto build = [](int threads) {
        // A 60 x 40 x 12 grid: 119 x 79 x 23 offsets; anisotropic Matern.
        InputParameters p;
        p.NX = 60, p.NY = 40, p.NZ = 12;
        p.DX = 1.0, p.DY = 1.5, p.DZ = 0.5;
        p.NUGGET = 0.02;
        p.theta_1 = 30.0, p.theta_2 = 10.0, p.theta_3 = 5.0;
        p.COV_TYPE = 5;
        p.SILL = 1.0, p.SHAPE_PARAM = 1.5;
        p.a1 = 3.0, p.a2 = 2.0, p.a3 = 1.0, p.a1_lower = 0.1;
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        RunRecords run = build_run_records(realization_inputs(p, nullptr));
        omp_set_num_threads(before);
        return std::move(run.tables);
    };
    const SimulationTables one = build(1), eight = build(8);
    ASSERT_GE(one.table.values.size(), 65536u);
    ASSERT_EQ(one.table.values.size(), eight.table.values.size());
    EXPECT_EQ(std::memcmp(one.table.values.data(), eight.table.values.data(),
                          one.table.values.size() * sizeof(float)), 0);
    EXPECT_EQ(one.search_template.di, eight.search_template.di);
    EXPECT_EQ(one.search_template.dj, eight.search_template.dj);
    EXPECT_EQ(one.search_template.dk, eight.search_template.dk);
    EXPECT_EQ(std::memcmp(&one.zero_offset_covariance, &eight.zero_offset_covariance, sizeof(float)), 0);
}
