// Whole runs of the program with 1, 2 and 8 threads write the same files
// byte for byte. (Labelled slow: several runs of the whole program.)
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/engine_main.h"
#include "tests/support/test_dir.h"

using namespace vostik;

namespace {

// One input configuration; options are the four output flags under the Mean_Y, Cov_Y, Var_Y and
// Y_real header.
struct WholeRun {
    const char* name;
    int NX, NY, NZ, NB_MEAS, COV_TYPE;
    double NUGGET, a1, theta_1;
    int NMC, seed, Y_SCHEME;
    double alpha;
    int options[4];
};

// The whole program in this process with a fixed clock and no pause, in a
// fresh directory: every file it leaves there and its console output.
std::map<std::string, std::string> run_engine(const WholeRun& c, int threads) {
    // A fresh directory per run keeps one run's files out of another's comparison.
    vostik_test::TempDir dir;
    char line[200];
    std::string input;
    auto add = [&](const char* text) { input += text; input += "\r\n"; };
    add("% MESH DEFINITION (Number of elements along x, y and z directions)");
    add("%        *         *         * ");
    // Values go in fixed-width fields of 10 that line up with the asterisks of the header line
    // above.
    std::snprintf(line, sizeof line, "%10d%10d%10d", c.NX, c.NY, c.NZ); add(line);
    add("% CELL SIZE DEFINITION (Size of elements along x, y and z directions)");
    add("%        *         *         * ");
    add("     1.000     1.000     1.000");
    add("% NUMBER OF MEASUREMENTS OF G");
    add("%        *         ");
    std::snprintf(line, sizeof line, "%10d", c.NB_MEAS); add(line);
    add("% DEFINITION OF THE COVARIANCE MODEL");
    add("% First, the covariance type");
    std::snprintf(line, sizeof line, "%10d", c.COV_TYPE); add(line);
    add("% [Covariance at distance 0], [nugget], [shape]");
    add("%        *         *         * ");
    std::snprintf(line, sizeof line, "%10.3f%10.3f%10.3f", 1.0, c.NUGGET, 0.5); add(line);
    add("% Correlation lengths: [a1], [a2], [a3], [a1_lower]");
    add("%        *         *         *        *");
    // a2 and a3 follow from a1: a1 = 2.5 gives 1.875 and 1.25; a1_lower is always 0.1.
    std::snprintf(line, sizeof line, "%10.3f%10.3f%10.3f%10.3f", c.a1, 0.75 * c.a1, 0.5 * c.a1, 0.1); add(line);
    add("% Anisotropy angles theta_1, theta_2, theta_3");
    add("%        *         *         * ");
    std::snprintf(line, sizeof line, "%10.3f%10.3f%10.3f", c.theta_1, 0.0, 0.0); add(line);
    add("% GENERATION OPTIONS");
    add("%      NMC                seed");
    add("%        *         *         ");
    std::snprintf(line, sizeof line, "%10d%20d", c.NMC, c.seed); add(line);
    add("% Y generation scheme (0: no; >0: yes), Alpha");
    add("%        *         *      ");
    std::snprintf(line, sizeof line, "%10d%10.3f", c.Y_SCHEME, c.alpha); add(line);
    add("% Ouput files");
    add("%   Mean_Y     Cov_Y     Var_Y    Y_real");
    add("%        *         *         * ");
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d", c.options[0], c.options[1], c.options[2], c.options[3]);
    add(line);
    vostik_test::write_file(dir.file("inputdata.dat"), input);
    // Eight header lines precede the measurement rows.
    std::string meas = "title\r\ncount\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n";
    // At least one row is written even when NB_MEAS is 0.
    for (int i = 0; i < std::max(c.NB_MEAS, 1); ++i) {
        // Row i = 0 with NX = 9, NY = 8, NZ = 3 reads "1 2.40 2.25 1.50 0.400 0.000"; the second
        // column scales with NY and the third with NX.
        std::snprintf(line, sizeof line, "%d %.2f %.2f %.2f %.3f %.3f\r\n", i + 1, (0.3 + 0.2 * i) * c.NY,
                      (0.25 + 0.3 * i) * c.NX, 0.5 * c.NZ, 0.4 - 0.3 * i, 0.01 * i);
        meas += line;
    }
    vostik_test::write_file(dir.file("logconductivity.dat"), meas);

    EngineEnvironment env;
    // A fixed date and zero CPU time make any text that prints them identical between runs, and
    // the no-op pause keeps the test from waiting.
    env.date_text = [] { return std::string("Mon Dec 14 07:20:00 2026"); };
    env.cpu_seconds = [] { return 0.0; };
    env.pause = [](double) {};
    std::map<std::string, std::string> out;
    // The previous thread count is restored afterwards so later tests are not affected.
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    {
        // The engine runs with the temporary directory as the working directory, and the files it
        // leaves there are collected below; the old directory is restored before returning.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        testing::internal::CaptureStdout();
        const int status = RUN_ENGINE(env);
        // Console output and exit status are stored under names no file can have, so they are
        // compared like files.
        out["(console)"] = testing::internal::GetCapturedStdout();
        out["(status)"] = std::to_string(status);
        std::filesystem::current_path(previous);
    }
    omp_set_num_threads(before);
    // Only regular files are read, keyed by bare file name; the two input files are included and
    // match by construction.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.is_regular_file()) out[e.path().filename().string()] = vostik_test::read_file(e.path().string());
    return out;
}

}  // namespace

// The program itself with 1, 2 and 8 threads: every file it writes (the
// realization and statistics files, Grid.out, Debug.info) and its console
// output are the same byte for byte.
TEST(ThreadCount, WholeRunWritesTheSameFiles) {
    const WholeRun cases[] = {
        // 5,400 realization lines: a file long enough to be rendered in
        // parallel blocks.
        {"no measurements, no Y, text files", 20, 15, 2, 0, 1, 0.01, 1.5, 0.0, 9, 31415, 0, 1.5, {1, 0, 1, 1}},
        {"three measurements, Y scheme 1, unformatted files", 9, 8, 3, 3, 3, 0.05, 2.5, 30.0, 8, 4711, 1, 1.25, {2, 2, 2, 2}},
        {"two measurements, Y scheme 2, text files, progress every tenth", 15, 11, 1, 2, 1, 0.001, 4.0, 0.0, 12, 86399, 2, 0.75, {1, 0, 1, 1}},
    };
    for (const WholeRun& c : cases) {
        SCOPED_TRACE(c.name);
        const auto one = run_engine(c, 1);
        // The one-thread run is the baseline and must succeed; its console output is shown if not.
        ASSERT_EQ(one.at("(status)"), "0") << one.at("(console)");
        // The four fixed entries (console, status and the two input files) plus at least two files
        // the engine wrote.
        ASSERT_GT(one.size(), 5u);
        for (int threads : {2, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const auto many = run_engine(c, threads);
            // Equal sizes together with every baseline name being found mean the runs produced
            // exactly the same set of files.
            ASSERT_EQ(many.size(), one.size());
            for (const auto& [name, bytes] : one) {
                const auto it = many.find(name);
                ASSERT_NE(it, many.end()) << name;
                // Comparing with == reports only the file name on failure instead of printing both
                // whole files.
                EXPECT_TRUE(it->second == bytes) << name << " differs";
            }
        }
    }
}

