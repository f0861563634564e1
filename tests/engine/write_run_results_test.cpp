/*
 * Runs WRITE_RUN_RESULTS on synthetic realizations in a temporary directory and checks the files
 * it leaves, their byte sizes, the console and the run log. synthetic_run builds an EngineRun with
 * a fixed date, a fixed CPU clock and a pause that does nothing, so the elapsed time and end lines
 * are known in advance; normal_values fills G and Y. Each test opens Debug.info on DEBUG_UNIT
 * before the call and closes every file after it, so buffered records are on disk before sizes and
 * text are read.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/engine_main.h"
#include "fileio/failure.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::InTempDir;

namespace {

EngineRun synthetic_run(std::int32_t nx, std::int32_t ny, std::int32_t nmc, std::int32_t y_scheme,
                        std::array<std::int32_t, 4> options) {
    EngineRun run;
    run.env.date_text = [] { return std::string("Sat Dec 12 10:11:12 2026"); };
    // With cpu_start 0, 12 CPU seconds give the 0.20 min printed in the end lines.
    run.env.cpu_seconds = [] { return 12.0; };
    run.env.pause = [](double) {};
    run.cpu_start = 0.0;
    run.input.NX = nx;
    run.input.NY = ny;
    run.input.NZ = 1;
    run.input.DX = run.input.DY = run.input.DZ = 1.0;
    run.input.NMC = nmc;
    run.input.Y_SCHEME = y_scheme;
    run.input.alpha = 1.5;
    run.input.OUTPUT_OPTIONS = options;
    run.alpha_tag = "1.50";
    // N is the 64-bit product of the sides, so a 2000 x 1000 grid is 2,000,000 cells.
    run.N = static_cast<std::int64_t>(nx) * ny;
    return run;
}

std::vector<double> normal_values(std::size_t count, unsigned seed) {
    std::mt19937_64 rng(seed);
    // Mean 2, standard deviation 1; seeds 1 and 2 give G and Y different values, the same on each
    // run.
    std::normal_distribution<double> nd(2.0, 1.0);
    std::vector<double> v(count);
    for (double& x : v) x = nd(rng);
    return v;
}

}  // namespace

// The run's results from synthetic realizations: the set of files, their sizes,
// the released arrays and the end lines.
TEST(WriteRunResults, FilesSizesAndEndLines) {
    struct Case {
        std::int32_t y_scheme;
        std::array<std::int32_t, 4> options;
        std::vector<std::string> files;
    } cases[] = {
        {1, {1, 0, 1, 1}, {"Debug.info", "G_Fields.out", "Grid.out", "Mean_G.out", "Mean_Y_alpha_1.50.out",
                           "Var_G.out", "Var_Y_alpha_1.50.out", "Y_Fields_alpha_1.50.out"}},
        {0, {2, 2, 2, 2}, {"Cov_GG_unfmt.out", "Debug.info", "G_Fields_unfmt.out", "Grid.out",
                           "Mean_G_unfmt.out", "Var_G_unfmt.out"}},
        {2, {0, 0, 0, 0}, {"Debug.info", "Grid.out"}},
        {1, {3, 3, 3, 3}, {"Debug.info", "Grid.out"}},
    };
    const std::int32_t nx = 5, ny = 4, nmc = 3, n = nx * ny;
    for (const auto& c : cases) {
        InTempDir wd;
        EngineRun run = synthetic_run(nx, ny, nmc, c.y_scheme, c.options);
        fileio::OPEN_TEXT_FILE(DEBUG_UNIT, "Debug.info");
        std::vector<double> g = normal_values(n * nmc, 1);
        // With Y_SCHEME 0 there is no Y, so no Y file is expected for that case.
        std::vector<double> y = c.y_scheme > 0 ? normal_values(n * nmc, 2) : std::vector<double>{};
        testing::internal::CaptureStdout();
        WRITE_RUN_RESULTS(run, g, y);
        const std::string console = testing::internal::GetCapturedStdout();
        fileio::CLOSE_ALL_FILES();

        EXPECT_EQ(wd.files(), c.files) << c.options[0] << c.options[1] << c.options[2] << c.options[3];
        // The call releases the G array, leaving it empty.
        EXPECT_TRUE(g.empty());
        EXPECT_EQ(console, "\n     Elapsed Time:     0.20 min\n");
        const std::string log = wd.read("Debug.info");
        EXPECT_NE(log.find("     Normal Termination of the simulation\r\n\r\n     Elapsed Time:     0.20 min\r\n\r\n"
                           "     Ending time ...........: Sat  12-Dec-2026  10:11:12\r\n"),
                  std::string::npos) << log;
        // 72 bytes for each of n + 2 lines: 20 cells give 1584 bytes.
        EXPECT_EQ(wd.size("Grid.out"), 72u * (n + 2));
        if (c.options[3] == 1) {
            // 52 bytes for each of n x nmc + 2 lines: 20 x 3 + 2 = 62 lines, 3224 bytes.
            EXPECT_EQ(wd.size("G_Fields.out"), 52u * (n * nmc + 2));
            EXPECT_EQ(wd.size("Y_Fields_alpha_1.50.out"), 52u * (n * nmc + 2));
        }
        if (c.options[3] == 2) {
            // One record of 8n bytes plus 8 for each realization: 3 x (160 + 8) = 504 bytes.
            EXPECT_EQ(wd.size("G_Fields_unfmt.out"), static_cast<std::uintmax_t>(nmc) * (8 * n + 8));
        }
        if (c.options[1] == 2) {
            // The lower triangle of the n x n covariance, 210 doubles, plus 8: 1688 bytes.
            EXPECT_EQ(wd.size("Cov_GG_unfmt.out"), 8u * (n * (n + 1) / 2) + 8);
        }
    }
}

// A covariance request the memory cannot hold: the realization file is
// complete, then the run ends with error 41 before any statistics file, the
// grid or the end lines.
TEST(WriteRunResults, InsufficientMemoryAfterCompleteRealizationFiles) {
    InTempDir wd;
    // 2,000,000 cells: their covariance triangle holds n(n + 1)/2 = 2,000,001,000,000 entries.
    const std::int32_t nx = 2000, ny = 1000;
    EngineRun run = synthetic_run(nx, ny, 1, 0, {1, 1, 1, 2});
    fileio::OPEN_TEXT_FILE(DEBUG_UNIT, "Debug.info");
    std::vector<double> g(static_cast<std::size_t>(nx) * ny, 0.5), y;
    try {
        WRITE_RUN_RESULTS(run, g, y);
        ADD_FAILURE() << "no error";
    } catch (const fileio::RunTimeError& e) {
        EXPECT_EQ(e.number(), fileio::INSUFFICIENT_MEMORY);
    }
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.files(), (std::vector<std::string>{"Debug.info", "G_Fields_unfmt.out"}));
    // The single realization record is complete: 8 x 2,000,000 + 8 = 16,000,008 bytes.
    EXPECT_EQ(wd.size("G_Fields_unfmt.out"), 8u * nx * ny + 8);
    // The log stays at zero bytes: no end lines are written before the error.
    EXPECT_EQ(wd.size("Debug.info"), 0u);
}
