// vostik_engine end to end on inputs and conditions that must never crash a
// run, lose the previous run's files or leave a silent not-a-number: each
// case runs in a folder holding the previous outputs old.out and x.mat and
// an old run log.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/support/example_input.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

namespace fs = std::filesystem;
using vostik_test::read_file;
using vostik_test::run_program;
using vostik_test::TempDir;
using vostik_test::write_file;

namespace {

const std::string EXAMPLE = vostik_test::EXAMPLE_DIR;

// The example's inputdata.dat on a 10 x 10 x 1 grid with two realizations,
// with some data lines (1 to 10) replaced.
std::string input_with(const std::vector<std::pair<int, std::string>>& changes) {
    std::vector<std::pair<int, std::string>> all{{1, "        10        10         1"}};
    all.insert(all.end(), changes.begin(), changes.end());
    return vostik_test::example_input_with(all);
}

// The example's measurement file with its rows replaced.
std::string measurements_with(const std::string& rows) {
    return "title\r\n2\r\nlabel\r\ny\r\nx\r\nz\r\nvalue\r\nvariance\r\n" + rows;
}

class EngineRobustness : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir.file("inputdata.dat"), input_with({}));
        // Two measurements inside the 10 x 10 grid.
        write_file(dir.file("logconductivity.dat"),
                   measurements_with("1 2.5 3.5 0.5 0.80 0.01\r\n2 7.5 6.5 0.5 -0.60 0.01\r\n"));
        write_file(dir.file("old.out"), "old realizations\r\n");
        write_file(dir.file("x.mat"), "old");
        write_file(dir.file("Debug.info"), "old log\r\n");
    }
    vostik_test::ProgramResult run() { return run_program(VOSTIK_ENGINE_EXE, dir.path().string()); }
    bool exists(const std::string& name) const { return fs::exists(dir.path() / name); }
    // Every file of the previous run is where it was, unchanged.
    void expect_old_files_kept(const std::string& what) {
        EXPECT_EQ(read_file(dir.file("old.out")), "old realizations\r\n") << what;
        EXPECT_EQ(read_file(dir.file("x.mat")), "old") << what;
        EXPECT_EQ(read_file(dir.file("Debug.info")), "old log\r\n") << what;
        EXPECT_FALSE(exists("Grid.out")) << what;
    }

    TempDir dir;
};

struct RefusalCase {
    std::string what;
    std::vector<std::pair<int, std::string>> changes;
    std::string measurement_rows;  // empty: the example's file
    int status;
    std::string message;
};

}  // namespace

// Inputs that once crashed a run, deleted the old outputs before failing or
// wrote not-a-number: each is refused before anything is touched.
TEST_F(EngineRobustness, RefusedBeforeAnythingIsTouched) {
    const RefusalCase cases[] = {
        {"cell count 2^64 + 28", {{1, "   1561988   3161593   3735391"}}, "", 1,
         "inputdata.dat: the grid of 1561988 x 3161593 x 3735391 cells has 18446744073709551644 "
         "cells; at most 2147483647 (2^31 - 1) are allowed"},
        {"cell count 2^64", {{1, "   2097152   2097152   4194304"}}, "", 1,
         "has 18446744073709551616 cells; at most 2147483647"},
        {"cell count 2^63", {{1, "21474836472147483647         4"}}, "", 1,
         "has 18446744056529682436 cells; at most 2147483647"},
        {"cell count (2^31 - 1)^3", {{1, "214748364721474836472147483647"}}, "", 1,
         "has 9903520300447984150353281023 cells"},
        {"ensemble of 2147483647 realizations", {{8, "2147483647               31415"}}, "", 1,
         "inputdata.dat: NMC is 2147483647; at most 1073741823 (2^30 - 1) realizations are allowed"},
        {"ensemble of 2^30 - 1 realizations", {{8, "1073741823               31415"}}, "", 41,
         "the realizations (G and Y, 100 cells x 1073741823 realizations) need 1.7 TB; "},
        {"ensemble of 1000 realizations of 10^8 cells",
         {{1, "      1000      1000       100"}, {8, "      1000               31415"}}, "", 41,
         "the realizations (G and Y, 100000000 cells x 1000 realizations) need 1.6 TB; "},
        {"measurements beyond the memory", {{3, "2147483647"}}, "", 41,
         "the measurement table (2147483647 rows) needs 146.0 GB; "},
        {"error variance 1e80", {}, "1 2.5 3.5 0.5 0.80 1e80\r\n2 7.5 6.5 0.5 -0.60 0.01\r\n", 1,
         "measurement row 1 (line 9): the error variance is 1e+80; it must lie between 0 and 1e+36"},
        {"measured value 1e160", {}, "1 2.5 3.5 0.5 1e160 0.01\r\n2 7.5 6.5 0.5 -0.60 0.01\r\n", 1,
         "measurement row 1 (line 9): the measured value is 1e+160; it must lie between -1e+18 and "
         "1e+18"},
        {"measured value -1e160 and no measurement", {{3, "         0"}},
         "1 2.5 3.5 0.5 -1e160 0.01\r\n", 1, "the measured value is -1e+160; it must lie between"},
        {"cell size 1E+308 with three layers",
         {{1, "        10        10         3"}, {2, "     1.000     1.000    1E+308"}}, "", 1,
         "inputdata.dat: DZ is 1e+308 with NZ = 3; the grid's extent along z (NZ x |DZ|) must be at "
         "most 1e+18"},
        {"negative sill", {{5, "    -1.000     0.010     0.500"}}, "", 1,
         "inputdata.dat: SILL is -1; the covariance at distance 0 (sill) must lie between 0 and "
         "1e+36"},
        {"negative nugget", {{5, "     1.000    -0.500     0.500"}}, "", 1,
         "inputdata.dat: NUGGET is -0.5; the nugget must lie between 0 and 1e+36"},
        {"carriage return inside a field", {{1, "        5\r        10         1"}}, "", 64,
         "NX (columns 1-10) holds \"        5\\r\""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("inputdata.dat"), input_with(c.changes));
        if (!c.measurement_rows.empty())
            write_file(dir.file("logconductivity.dat"), measurements_with(c.measurement_rows));
        const auto r = run();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status != 64) {
            EXPECT_NE(r.err.find(c.message.find("measurement row") != std::string::npos ||
                                         c.message.find("measured value") != std::string::npos
                                     ? "The previous run's output files are kept."
                                     : "Nothing has been run; no file has been changed."),
                      std::string::npos)
                << r.err;
        }
        // Input bytes never reach the terminal raw.
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Generating"), std::string::npos) << r.out;
        // The measurement file is read after the run log is started.
        if (!c.measurement_rows.empty() || c.message.find("measured value") != std::string::npos) {
            EXPECT_EQ(read_file(dir.file("old.out")), "old realizations\r\n");
            EXPECT_EQ(read_file(dir.file("x.mat")), "old");
            EXPECT_FALSE(exists("Grid.out"));
        } else {
            expect_old_files_kept(c.what);
        }
        write_file(dir.file("logconductivity.dat"),
                   measurements_with("1 2.5 3.5 0.5 0.80 0.01\r\n2 7.5 6.5 0.5 -0.60 0.01\r\n"));
        write_file(dir.file("Debug.info"), "old log\r\n");
    }
}

// A directory named like an output the run writes is found before the old
// outputs are removed, not after the whole generation.
TEST_F(EngineRobustness, OutputNameThatIsADirectoryIsRefusedFirst) {
    for (const char* name : {"G_Fields.out", "Mean_Y_alpha_1.50.out", "Grid.out"}) {
        SCOPED_TRACE(name);
        fs::create_directory(dir.path() / name);
        const auto r = run();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("\"" + std::string(name) + "\" is a directory in the working folder"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("Generating"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_directory(dir.path() / name));
        EXPECT_EQ(read_file(dir.file("old.out")), "old realizations\r\n");
        EXPECT_EQ(read_file(dir.file("x.mat")), "old");
        EXPECT_EQ(read_file(dir.file("Debug.info")), "old log\r\n");
        fs::remove(dir.path() / name);
    }
}

// Links named like outputs are removed with the old outputs: the run writes
// new regular files in its folder, never through a link into another one.
TEST_F(EngineRobustness, LinksNamedLikeOutputsAreNotWrittenThrough) {
    TempDir other;
    write_file(other.file("victim.txt"), "precious");
    fs::create_symlink(other.file("victim.txt"), dir.path() / "G_Fields.out");
    fs::create_symlink(other.file("new.txt"), dir.path() / "Mean_G.out");
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(other.file("victim.txt")), "precious");
    EXPECT_FALSE(fs::exists(other.path() / "new.txt"));
    for (const char* name : {"G_Fields.out", "Mean_G.out", "Grid.out"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name))) << name;
    }
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
    EXPECT_FALSE(exists("old.out"));
    EXPECT_FALSE(exists("x.mat"));
}

// A request to terminate mid-run ends it like a console interrupt: the
// message, the run log and every file flushed, status 128 + 15.
TEST_F(EngineRobustness, TerminationRequestMidRunKeepsTheRunLog) {
    // Long enough to be busy generating for many seconds.
    write_file(dir.file("inputdata.dat"),
               input_with({{1, "       200       200         1"}, {8, "       200               31415"},
                           {10, "         0         0         0         1"}}));
    const std::string folder = dir.path().string();
    const pid_t pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (vostik_test::program_output_so_far(folder).find("Generating") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Past the one-second pause, into the realizations.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGTERM);
    const auto r = vostik_test::finish_program(pid, folder);
    EXPECT_EQ(r.status, 128 + SIGTERM);
    EXPECT_NE(r.err.find("forrtl: error (200): program aborting due to termination-request event\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("Debug.info")).rfind("\r\n     Starting time ........: ", 0), 0u);
    EXPECT_NE(read_file(dir.file("Debug.info")).find("SAVING PARAMETERS"), std::string::npos);
}

// A write beyond the file-size limit (ulimit -f) ends the run the same way,
// status 128 + 25, the run log kept.
TEST_F(EngineRobustness, FileSizeLimitEndsLikeAnInterrupt) {
    // The run log (about 4.5 KB) and Grid.out (7 KB) fit under the limit;
    // G_Fields.out (10.5 KB) does not.
    const std::string folder = dir.path().string();
    const pid_t pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [] {
        struct rlimit limit {8000, 8000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const auto r = vostik_test::finish_program(pid, folder);
    EXPECT_EQ(r.status, 128 + SIGXFSZ);
    EXPECT_NE(r.err.find("forrtl: error (200): program aborting due to file-size-limit event\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(read_file(dir.file("Debug.info")).find("SAVING PARAMETERS"), std::string::npos);
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 8000u);
}

// Input files must be regular files: a named pipe would wait forever and a
// device such as /dev/zero never end. A line longer than the reader's limit
// is an input error, not a request for unbounded memory.
TEST_F(EngineRobustness, InputsThatAreNotTextFilesAreRefused) {
    struct Case {
        std::string what;
        std::string file;
        std::function<void(const std::string&)> make;
        int status;
        std::string message;
    };
    const std::string long_line(3 << 20, '1');
    const Case cases[] = {
        {"input is /dev/zero", "inputdata.dat",
         [](const std::string& f) { fs::create_symlink("/dev/zero", f); }, 1,
         "inputdata.dat is a character device; it must be a regular text file"},
        {"input is a named pipe", "inputdata.dat", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); },
         1, "inputdata.dat is a named pipe (FIFO); it must be a regular text file"},
        {"measurements in a named pipe", "logconductivity.dat",
         [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }, 1,
         "logconductivity.dat is a named pipe (FIFO); it must be a regular text file"},
        {"input of one endless line", "inputdata.dat",
         [&long_line](const std::string& f) { write_file(f, long_line); }, 39,
         "inputdata.dat, line 1 is longer than 1048576 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.file);
        const std::string keep = read_file(path);
        fs::remove(path);
        c.make(path);
        const auto r = run();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir.file("old.out")), "old realizations\r\n");
        EXPECT_EQ(read_file(dir.file("x.mat")), "old");
        EXPECT_FALSE(exists("Grid.out"));
        fs::remove(path);
        write_file(path, keep);
    }
}

// The measurements' error variances are held as they are read, not as an
// error matrix of NB_MEAS x NB_MEAS (20 GB for 50000 measurements): a run
// with 50000 measurements fits under an address-space limit of 1 GB. The
// sanitizer's shadow memory cannot live under such a limit, so the case
// runs in the release tree only.
TEST_F(EngineRobustness, ManyMeasurementsNeedNoSquareMatrix) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#else
    write_file(dir.file("inputdata.dat"), input_with({{3, "     50000"}}));
    std::string rows;
    for (int i = 0; i < 50000; ++i)
        rows += std::to_string(i + 1) + " " + std::to_string(0.05 + 0.0002 * (i % 50000)) + " " +
                std::to_string(0.05 + 0.0002 * ((i * 7919) % 50000)) + " 0.5 " +
                std::to_string(0.001 * (i % 100)) + " 0.01\r\n";
    write_file(dir.file("logconductivity.dat"), measurements_with(rows));
    const std::string folder = dir.path().string();
    const pid_t pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [] {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 1000000000;
        ::setrlimit(RLIMIT_AS, &limit);
    });
    const auto r = vostik_test::finish_program(pid, folder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
#endif
}
