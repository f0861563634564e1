// vostik_engine end to end on inputs and conditions that must never crash a
// run, lose the previous run's files or leave a silent not-a-number: each
// case runs in a folder holding the previous outputs old.out and x.mat and
// an old run log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <filesystem>
#include <functional>
#include <thread>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/read_input.h"
#include "engine/run_resources.h"
#include "fileio/open_file_table.h"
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
        write_file(dir.file("keep.txt"), "not an output");
        write_file(dir.file("Debug.info"), "old log\r\n");
    }
    vostik_test::ProgramResult run() { return run_program(VOSTIK_ENGINE_EXE, dir.path().string()); }
    bool exists(const std::string& name) const { return fs::exists(dir.path() / name); }
    // Every file of the previous run is where it was, unchanged (the run log
    // too, unless the run got as far as starting its own).
    void expect_old_files_kept(const std::string& what, bool old_log = true) {
        EXPECT_EQ(read_file(dir.file("old.out")), "old realizations\r\n") << what;
        EXPECT_EQ(read_file(dir.file("x.mat")), "old") << what;
        if (old_log) {
            EXPECT_EQ(read_file(dir.file("Debug.info")), "old log\r\n") << what;
        }
        EXPECT_FALSE(fs::is_regular_file(dir.path() / "Grid.out")) << what;
        expect_keep_txt(what);
    }
    // A file that is not an output is never touched.
    void expect_keep_txt(const std::string& what) {
        EXPECT_EQ(read_file(dir.file("keep.txt")), "not an output") << what;
    }
    // The run log of a run that stopped: its start, then why it stopped.
    void expect_log_tells(const std::string& what, const std::string& reason) {
        const std::string log = read_file(dir.file("Debug.info"));
        EXPECT_EQ(log.rfind("\r\n     Starting time ........: ", 0), 0u) << what;
        EXPECT_NE(log.find("\r\n\r\n     Abnormal termination of the simulation\r\n     " + reason),
                  std::string::npos)
            << what << "\n" << log;
        EXPECT_EQ(log.find("Normal Termination"), std::string::npos) << what;
    }

    TempDir dir;
};

// Starts the engine in `folder` and calls `act` the moment Debug.info there
// sees the inotify `event` (its creation, its close). False when the event
// never came.
bool act_on_run_log_event(const std::string& folder, std::uint32_t event, const std::function<void()>& in_child,
                          const std::function<void(pid_t)>& act, vostik_test::ProgramResult& result) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), event) < 0) return false;
    const pid_t pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [&in_child] {
        ::alarm(60);
        in_child();
    });
    bool acted = false;
    alignas(inotify_event) char events[4096];
    pollfd waiting{watch, POLLIN, 0};
    while (!acted && ::poll(&waiting, 1, 30000) == 1) {
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n && !acted;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0 && std::string(e->name) == "Debug.info") {
                act(pid);
                acted = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(watch);
    result = vostik_test::finish_program(pid, folder);
    return acted;
}

// Sets or clears an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL) of a file;
// false where the file system or the process's rights do not allow it.
bool set_inode_flag(const std::string& file, int flag, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | flag : flags & ~flag;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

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
        {"cell size 0", {{2, "     0.000     1.000     1.000"}}, "", 1,
         "inputdata.dat: DX is 0; the cell size along x must be greater than 0"},
        {"negative cell size", {{2, "     1.000    -1.000     1.000"}}, "", 1,
         "inputdata.dat: DY is -1; the cell size along y must be greater than 0"},
        {"correlation length a2 of 0", {{6, "     4.000     0.000     1.000     0.100"}}, "", 1,
         "inputdata.dat: a2 is 0; the correlation length a2 must be greater than 0"},
        {"negative correlation length a3", {{6, "     4.000     4.000    -1.000     0.100"}}, "", 1,
         "inputdata.dat: a3 is -1; the correlation length a3 must be greater than 0"},
        {"one realization with a variance file", {{8, "         1               31415"}}, "", 1,
         "inputdata.dat: NMC is 1; the sample variance needs at least 2 realizations"},
        {"angle beyond single precision", {{7, "   3.5E+38     0.000     0.000"}}, "", 1,
         "inputdata.dat: theta_1 is 3.5e+38; the simulation takes it in single precision, where "
         "it must be 0 or lie between 1.1754943508222875e-38 and 3.4028234663852886e+38"},
        {"Matern shape 1e30", {{4, "         5"}, {5, "     1.000     0.010    1.E+30"}}, "", 1,
         "inputdata.dat: SHAPE_PARAM is 1e+30; the Matern shape parameter (COV_TYPE 5) must be at "
         "most 1000"},
        {"TPV shape 1e-39", {{4, "         6"}, {5, "     1.000     0.010    1.E-39"}}, "", 1,
         "inputdata.dat: SHAPE_PARAM is 1e-39; the simulation takes it in single precision"},
        {"correlation length 1e39", {{6, "    1.E+39     4.000     1.000     0.100"}}, "", 1,
         "inputdata.dat: a1 is 1e+39; the correlation length a1 must be at most 3e+18"},
        {"TPV lower cut-off 1e39", {{4, "         7"}, {5, "     1.000     0.010     0.500"},
                                    {6, "     4.000     4.000     1.000    1.E+39"}}, "", 1,
         "inputdata.dat: a1_lower is 1e+39 with a1 = 4; the lower cut-off length of a TPV model"},
        {"a refused measurement file keeps the previous run log too", {},
         "1 2.5 3.5 0.5 0.80 -0.01\r\n2 7.5 6.5 0.5 -0.60 0.01\r\n", 1,
         "measurement row 1 (line 9): the error variance is -0.01; it must be 0 or more"},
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
        // The run log is started only once both inputs are accepted: every
        // refusal keeps the previous one.
        expect_old_files_kept(c.what);
        write_file(dir.file("logconductivity.dat"),
                   measurements_with("1 2.5 3.5 0.5 0.80 0.01\r\n2 7.5 6.5 0.5 -0.60 0.01\r\n"));
        write_file(dir.file("Debug.info"), "old log\r\n");
    }
}

// A directory named like an output the run writes is found before the old
// outputs are removed, not after the whole generation.
TEST_F(EngineRobustness, OutputNameThatIsADirectoryIsRefusedFirst) {
    for (const char* name : {"G_Fields.out", "Mean_Y_alpha_1.50.out", "Grid.out", "Debug.info"}) {
        SCOPED_TRACE(name);
        fs::remove(dir.path() / name);
        fs::create_directory(dir.path() / name);
        const auto r = run();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("\"" + std::string(name) + "\" is a directory in the working folder"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("Generating"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_directory(dir.path() / name));
        expect_old_files_kept(name, name != std::string("Debug.info"));
        fs::remove(dir.path() / name);
        write_file(dir.file("Debug.info"), "old log\r\n");
    }
}

// Links named like outputs, or like the run log, are removed: the run
// writes new regular files in its folder, never through a link into another
// one, and a dangling link creates nothing elsewhere. A run log that is a
// second name of another file (a hard link) leaves that file alone too.
// Links to the inputs are followed: a regular file reached through one is
// read.
TEST_F(EngineRobustness, LinksNamedLikeOutputsAreNotWrittenThrough) {
    TempDir other;
    write_file(other.file("victim.txt"), "precious");
    write_file(other.file("log victim.txt"), "precious log");
    fs::create_symlink(other.file("victim.txt"), dir.path() / "G_Fields.out");
    fs::create_symlink(other.file("new.txt"), dir.path() / "Mean_G.out");
    fs::remove(dir.path() / "Debug.info");
    fs::create_symlink(other.file("log victim.txt"), dir.path() / "Debug.info");
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(other.file("victim.txt")), "precious");
    EXPECT_EQ(read_file(other.file("log victim.txt")), "precious log");
    EXPECT_FALSE(fs::exists(other.path() / "new.txt"));
    for (const char* name : {"G_Fields.out", "Mean_G.out", "Grid.out", "Debug.info"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name))) << name;
    }
    EXPECT_NE(read_file(dir.file("Debug.info")).find("Normal Termination of the simulation"),
              std::string::npos);
    expect_keep_txt("links");

    // A dangling link of the run log's name, and a hard link.
    fs::remove(dir.path() / "Debug.info");
    fs::create_symlink(other.file("created elsewhere.txt"), dir.path() / "Debug.info");
    EXPECT_EQ(run().status, 0);
    EXPECT_FALSE(fs::exists(other.path() / "created elsewhere.txt"));
    fs::remove(dir.path() / "Debug.info");
    fs::create_hard_link(other.file("log victim.txt"), dir.path() / "Debug.info");
    EXPECT_EQ(run().status, 0);
    EXPECT_EQ(read_file(other.file("log victim.txt")), "precious log");
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
    EXPECT_FALSE(exists("old.out"));
    EXPECT_FALSE(exists("x.mat"));

    // Inputs are read through links to regular files, as always.
    for (const char* input : {"inputdata.dat", "logconductivity.dat"}) {
        fs::rename(dir.path() / input, other.path() / input);
        fs::create_symlink(other.path() / input, dir.path() / input);
    }
    const auto linked = run();
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
}

// Names planted after the old outputs are deleted, during the second before
// the generation (the "Generating" line is written after the deletion):
// each output is still created as a new regular file in the folder, never
// written through a link or a second name, and a named pipe does not hold
// the run (an alarm ends a run that hangs).
TEST_F(EngineRobustness, OutputsPlantedDuringTheRunAreReplaced) {
    TempDir other;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"G_Fields.out", [&](const fs::path& p) { fs::create_symlink(other.file("victim.txt"), p); }},
        {"Grid.out", [&](const fs::path& p) { fs::create_symlink(other.file("grid victim.txt"), p); }},
        {"Mean_G.out", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"Var_Y_alpha_1.50.out", [&](const fs::path& p) { fs::create_symlink(other.file("new.txt"), p); }},
        {"Y_Fields_alpha_1.50.out", [&](const fs::path& p) { fs::create_hard_link(other.file("hard victim.txt"), p); }},
    };
    for (const char* victim : {"victim.txt", "grid victim.txt", "hard victim.txt"})
        write_file(other.file(victim), "precious");
    const std::string folder = dir.path().string();
    const pid_t pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [] { ::alarm(60); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (vostik_test::program_output_so_far(folder).find("Generating") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(exists("old.out")) << "the old outputs are not deleted yet";
    for (const Case& c : cases) c.plant(dir.path() / c.name);
    const auto r = vostik_test::finish_program(pid, folder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* victim : {"victim.txt", "grid victim.txt", "hard victim.txt"})
        EXPECT_EQ(read_file(other.file(victim)), "precious") << victim;
    EXPECT_FALSE(fs::exists(other.path() / "new.txt"));
    for (const Case& c : cases)
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / c.name))) << c.name;
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
    EXPECT_EQ(fs::file_size(dir.path() / "Mean_G.out"), 42u * (10 * 10 + 2));
    EXPECT_NE(read_file(dir.file("Debug.info")).find("Normal Termination of the simulation"),
              std::string::npos);
}

// A signal that ends the run (an interrupt, a request to terminate, the
// loss of the terminal, a write beyond the file-size limit) ends it with
// status 128 + the signal, the message on standard error, every file
// written so far kept, and the reason at the end of the run log. Several
// signals at once report once.
TEST_F(EngineRobustness, SignalsEndTheRunAndTheLogSaysSo) {
    struct Case {
        const char* what;
        std::vector<int> signals;  // sent mid-run; none: the file-size limit
        int status;
        const char* event;
    };
    const Case cases[] = {
        {"request to terminate", {SIGTERM}, 128 + SIGTERM, "termination-request"},
        {"console interrupt", {SIGINT}, 128 + SIGINT, "control-C"},
        {"terminal lost", {SIGHUP}, 128 + SIGHUP, "window-CLOSE"},
        {"four signals at once", {SIGTERM, SIGINT, SIGHUP, SIGTERM}, 0, nullptr},
        {"file-size limit", {}, 128 + SIGXFSZ, "file-size-limit"},
        {"user signal", {SIGUSR1}, 128 + SIGUSR1, "SIGUSR1"},
        {"alarm", {SIGALRM}, 128 + SIGALRM, "SIGALRM"},
    };
    const std::string folder = dir.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("old.out"), "old realizations\r\n");
        pid_t pid;
        if (c.signals.empty()) {
            // The run log (about 4.5 KB) and Grid.out (7 KB) fit under the
            // limit; G_Fields.out (10.5 KB) does not.
            write_file(dir.file("inputdata.dat"), input_with({}));
            pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [] {
                struct rlimit limit {8000, 8000};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        } else {
            // Long enough to be busy generating for many seconds.
            write_file(dir.file("inputdata.dat"),
                       input_with({{1, "       200       200         1"}, {8, "       200               31415"},
                                   {10, "         0         0         0         1"}}));
            pid = vostik_test::start_program(VOSTIK_ENGINE_EXE, folder);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (vostik_test::program_output_so_far(folder).find("Generating") == std::string::npos &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Past the one-second pause, into the realizations.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            for (int sig : c.signals) ::kill(pid, sig);
        }
        const auto r = vostik_test::finish_program(pid, folder);
        // Of several signals, whichever the system hands over first reports.
        const int sig = c.status != 0 ? c.status - 128 : r.status - 128;
        const char* event = c.event != nullptr ? c.event
                            : sig == SIGTERM   ? "termination-request"
                            : sig == SIGINT    ? "control-C"
                                               : "window-CLOSE";
        EXPECT_TRUE(c.status != 0 || sig == SIGTERM || sig == SIGINT || sig == SIGHUP) << r.status;
        const std::string message =
            std::string("forrtl: error (200): program aborting due to ") + event + " event";
        EXPECT_EQ(r.status, 128 + sig);
        EXPECT_EQ(r.err, message + "\n");
        expect_log_tells(c.what, message + "\r\n");
        const std::string log = read_file(dir.file("Debug.info"));
        EXPECT_EQ(log.find("SAVING PARAMETERS"), log.rfind("SAVING PARAMETERS"));  // one echo
        EXPECT_EQ(log.find("Abnormal"), log.rfind("Abnormal"));                    // one report
        EXPECT_FALSE(exists("old.out"));
        expect_keep_txt(c.what);
        if (c.signals.empty()) {
            EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 8000u);
        }
    }
}

// A signal sent the moment the run log is created in the folder, or the
// moment it is closed at the end of the run: the log and the exit status
// agree. One at the creation ends the run with the start of the new log and
// the reason in it (never an empty file in place of the previous log); one
// at the close comes after "Normal Termination" is written and ends
// nothing: status 0. Each is repeated, as the signal falls at a slightly
// other point each time.
TEST_F(EngineRobustness, SignalsAsTheRunLogStartsOrEndsLeaveLogAndStatusAgreeing) {
    struct Case {
        const char* what;
        std::uint32_t event;  // inotify event on Debug.info
        int status;
    };
    const Case cases[] = {
        {"SIGTERM as Debug.info is created", IN_CREATE, 128 + SIGTERM},
        {"SIGTERM as Debug.info is closed", IN_CLOSE_WRITE, 0},
    };
    const std::string folder = dir.path().string();
    for (const Case& c : cases) {
        for (int repeat = 0; repeat < 10; ++repeat) {
            SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(repeat + 1));
            write_file(dir.file("Debug.info"), "old log\r\n");
            vostik_test::ProgramResult r;
            ASSERT_TRUE(act_on_run_log_event(
                folder, c.event, [] {}, [](pid_t pid) { ::kill(pid, SIGTERM); }, r));
            EXPECT_EQ(r.status, c.status) << r.err;
            if (c.status == 0) {
                EXPECT_EQ(r.err, "");
                const std::string log = read_file(dir.file("Debug.info"));
                EXPECT_NE(log.find("Normal Termination of the simulation"), std::string::npos) << log;
                EXPECT_EQ(log.find("Abnormal"), std::string::npos) << log;
                EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
            } else {
                expect_log_tells(c.what, "forrtl: error (200): program aborting due to termination-request event\r\n");
            }
            expect_keep_txt(c.what);
        }
    }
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

// The conditions a run meets besides its inputs: another run in the folder,
// a folder that takes no new files, a console that goes away or was never
// there. Each case states whether the previous run's files are kept.
TEST_F(EngineRobustness, RunConditionsAreHandled) {
    struct Case {
        const char* what;
        int status;
        const char* message;  // on standard error, empty: none
        bool kept;            // the previous outputs and run log stay
        std::function<void()> before;     // in the test, before the run
        std::function<void()> in_child;   // in the child, before the program starts
        std::function<void()> after;      // in the test, after the run
    };
    int folder_lock = -1;
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"another run holds the folder", 1,
         "Another run of vostik_engine is using the working folder ", true,
         [&] {
             folder_lock = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
             ASSERT_EQ(::flock(folder_lock, LOCK_EX | LOCK_NB), 0);
         },
         [] {}, [&] { ::close(folder_lock); }},
        {"a folder that takes no new files", 30, ": Permission denied (it writes Debug.info, Grid.out, ", true,
         [&] {
             // Root passes every permission test: the run gives up root.
             fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
         },
         [root] {
             if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(253);
         },
         [&] { fs::permissions(dir.path(), fs::perms::owner_all); }},
        {"a folder that may be written and entered but not read (0333)", 1,
         "The run cannot lock the working folder ", true,
         [&] {
             fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::owner_exec |
                                             fs::perms::group_write | fs::perms::group_exec |
                                             fs::perms::others_write | fs::perms::others_exec);
         },
         [root] {
             if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(253);
         },
         [&] { fs::permissions(dir.path(), fs::perms::owner_all); }},
        {"a console whose reader is gone (| head -2)", 0, "", false, [] {},
         [] {
             int p[2];
             if (::pipe(p) != 0) ::_exit(254);
             ::close(p[0]);
             ::dup2(p[1], 1);
             ::close(p[1]);
             ::signal(SIGPIPE, SIG_DFL);
         },
         [] {}},
        {"no standard output (>&-)", 0, "", false, [] {}, [] { ::close(1); }, [] {}},
    };
    const std::string folder = dir.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("old.out"), "old realizations\r\n");
        write_file(dir.file("x.mat"), "old");
        write_file(dir.file("Debug.info"), "old log\r\n");
        c.before();
        const auto r = vostik_test::finish_program(
            vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, c.in_child), folder);
        c.after();
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.message != '\0') {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("Nothing has been run; no file has been changed."), std::string::npos);
        } else {
            EXPECT_EQ(r.err, "");
        }
        if (c.kept) {
            expect_old_files_kept(c.what);
            continue;
        }
        // The run completed: its files and the end of its run log, which
        // holds no console line.
        EXPECT_FALSE(exists("old.out"));
        expect_keep_txt(c.what);
        EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (10 * 10 * 2 + 2));
        const std::string log = read_file(dir.file("Debug.info"));
        EXPECT_EQ(log.rfind("\r\n     Starting time ........: ", 0), 0u);
        EXPECT_NE(log.find("Normal Termination of the simulation"), std::string::npos);
        EXPECT_EQ(log.find("Generating"), std::string::npos);
    }
}

// An old output that this user may not remove: one another user owns in a
// folder with the sticky bit (mode 1777, as /tmp), or one marked immutable
// or append-only, which not even root may remove. The run refuses before it
// touches anything, naming the file and why; every file stays as it was.
// Making such files takes root; elsewhere the test is skipped.
TEST_F(EngineRobustness, OldOutputsThatCannotBeRemovedAreRefusedFirst) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user and inode marks need root";
    struct Case {
        const char* what;
        const char* file;  // the old output the run may not remove
        int flag;          // the inode mark, 0: none (the sticky folder)
        const char* message;
    };
    const Case cases[] = {
        {"another user's G_Fields.out in a sticky folder", "G_Fields.out", 0,
         "The run cannot replace G_Fields.out in the working folder %: it belongs to root (uid 0), and in this folder (sticky bit set, as in /tmp) only a file's "
             "owner or the folder's may remove it. Ask its owner to remove it, or run in another folder."},
        {"another user's old output of another name", "notes.OUT", 0,
         "The run cannot remove the old output notes.OUT from the working folder %"},
        {"an immutable Grid.out", "Grid.out", FS_IMMUTABLE_FL,
         "The run cannot replace Grid.out in the working folder %: it is marked immutable, so that no one "
         "may remove it, root included."},
        {"an append-only Mean_G.out", "Mean_G.out", FS_APPEND_FL,
         "The run cannot replace Mean_G.out in the working folder %: it is marked append-only"},
    };
    const std::string folder = dir.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file(c.file), "another's old output\r\n");
        const bool sticky = c.flag == 0;
        if (sticky) {
            // This run's user (nobody) owns the folder's files but the one.
            fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
            for (const auto& e : fs::directory_iterator(dir.path())) {
                if (e.path().filename() != c.file) {
                    ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
                }
            }
        } else if (!set_inode_flag(dir.file(c.file), c.flag, true)) {
            fs::remove(dir.path() / c.file);
            std::cout << "[ SKIPPED  ] " << c.what << ": no inode marks here\n";
            continue;
        }
        const auto r = vostik_test::finish_program(
            vostik_test::start_program(VOSTIK_ENGINE_EXE, folder,
                                       [sticky] {
                                           if (sticky && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                                               ::_exit(253);
                                       }),
            folder);
        if (!sticky) set_inode_flag(dir.file(c.file), c.flag, false);
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(r.status, 30) << r.err;
        std::string message = c.message;
        message.replace(message.find('%'), 1, fs::canonical(dir.path()).string());
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nNothing has been run; no file has been changed.\n"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir.file(c.file)), "another's old output\r\n");
        fs::remove(dir.path() / c.file);
        expect_old_files_kept(c.what);
    }
}

// A folder made unlistable while the run starts (after its checks, as its
// run log is created): the run cannot find the previous outputs to remove
// and stops there, with status 30 and the reason in its log, before it
// writes any output; the previous outputs stay. The run gives up root,
// which lists any folder.
TEST_F(EngineRobustness, FolderThatCannotBeListedStopsTheRunBeforeItWrites) {
    if (::geteuid() != 0) GTEST_SKIP() << "taking the folder's read right from a run needs root";
    // 2000 realizations of 100 x 100 cells: taking their arrays, between the
    // creation of the run log and the deletion, leaves the test a tenth of a
    // second to take the right, also on a busy machine.
    write_file(dir.file("inputdata.dat"),
               input_with({{1, "       100       100         1"}, {8, "      2000               31415"}}));
    const std::string folder = dir.path().string();
    fs::permissions(dir.path(), fs::perms::all);
    vostik_test::ProgramResult r;
    ASSERT_TRUE(act_on_run_log_event(
        folder, IN_CREATE,
        [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(253);
        },
        [&](pid_t) {
            fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                            fs::perms::group_exec | fs::perms::others_write |
                                            fs::perms::others_exec);
        },
        r));
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(r.status, 30) << r.err;
    const std::string reason = "The run cannot list the working folder " + fs::canonical(dir.path()).string() +
                               " to remove the previous run's outputs: Permission denied.";
    EXPECT_EQ(r.err, reason + "\nThe run stopped before writing any output; the previous run's outputs are kept.\n");
    expect_log_tells("unlistable", reason + "\r\n");
    expect_old_files_kept("unlistable", false);
}

// A full disk: the run stops with the write error, and its run log, on the
// disk since the run began, says why. A small file system of the run's own
// (a tmpfs in a mount namespace) stands for the full disk; where the system
// lets the test make none, the case is skipped.
TEST_F(EngineRobustness, FullDiskIsToldInTheRunLog) {
    if (!fs::exists("/usr/bin/unshare") || !fs::exists("/bin/mount")) GTEST_SKIP() << "no unshare or mount";
    const std::string folder = dir.path().string();
    const std::string script =
        "set -e; mkdir -p disk; mount -t tmpfs -o size=64k tmpfs disk; "
        "cp inputdata.dat logconductivity.dat old.out x.mat keep.txt Debug.info disk/; cd disk; "
        "set +e; \"$0\" >../out.txt 2>../err.txt; echo $? >../status.txt; "
        "cp Debug.info keep.txt ../ ; ls >../left.txt";
    const std::vector<std::string> command = {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script,
                                              VOSTIK_ENGINE_EXE};
    if (vostik_test::run_with_arguments(command, folder) != 0 || !exists("status.txt"))
        GTEST_SKIP() << "no file system of the test's own here";
    const std::string err = read_file(dir.file("err.txt"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "38\n") << err;
    // The run-time's line as it stands, then the system's reason on a line of its own.
    const std::size_t at = err.find("forrtl: severe (38): error during write, unit ");
    ASSERT_NE(at, std::string::npos) << err;
    const std::size_t file = err.find(", file ", at) + 7, end = err.find('\n', at);
    const std::string name = err.substr(file, end - file);
    const std::string reason = name + ": No space left on device\n";
    EXPECT_EQ(err.substr(end + 1, reason.size()), reason) << err;
    expect_log_tells("full disk", "forrtl: severe (38): error during write, unit ");
    EXPECT_NE(read_file(dir.file("Debug.info")).find("\r\n     " + name + ": No space left on device\r\n"),
              std::string::npos);
    expect_keep_txt("full disk");
}

// The memory a run needs is counted in full, per realization and per thread,
// before anything is deleted: under an address-space limit (ulimit -v) a run
// either fits, on as many threads as fit, or is refused with error 41 and
// loses nothing; no allocation in any thread aborts the program. The
// sanitizer's shadow memory cannot live under such a limit, so the cases run
// in the release tree only.
TEST_F(EngineRobustness, MemoryIsCountedBeforeAnythingIsDeleted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#else
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        rlim_t limit;  // bytes of address space
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"50,000,000 realizations of one cell under 600 MB",
         {{1, "         1         1         1"}, {8, "  50000000               31415"}}, 600000000, 41,
         "forrtl: severe (41): insufficient virtual memory\nthe realizations (G and Y, 1 cell x "
         "50000000 realizations) need 800.0 MB; "},
        {"300,000 realizations of one cell under 100 MB: the starts held a window at a time",
         {{1, "         1         1         1"}, {8, "    300000               31415"},
          {10, "         1         0         1         2"}}, 100000000, 0, ""},
    };
    const std::string folder = dir.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("inputdata.dat"), input_with(c.changes));
        const rlim_t limit = c.limit;
        const auto r = vostik_test::finish_program(
            vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [limit] {
                struct rlimit l {limit, limit};
                ::setrlimit(RLIMIT_AS, &l);
            }),
            folder);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
            EXPECT_NE(r.err.find("Nothing has been run; no file has been changed."), std::string::npos);
            expect_old_files_kept(c.what);
        } else {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(fs::file_size(dir.path() / "G_Fields_unfmt.out"), 300000u * (8 + 8));
            expect_keep_txt(c.what);
        }
    }
#endif
}

// The working arrays of every thread count: a grid of 100 x 100 x 2 cells
// on up to eight threads, under address-space limits from below what one
// thread needs to above what eight need (the run's own count of them, plus
// room for the program itself). Every run is refused before anything is
// touched, or completes with the same files as without a limit, on as many
// threads as fit.
TEST_F(EngineRobustness, ThreadsThatDoNotFitAreLeftOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#else
    const std::vector<std::pair<int, std::string>> changes = {
        {1, "       100       100         2"}, {8, "         8               31415"},
        {10, "         1         0         1         2"}};
    write_file(dir.file("inputdata.dat"), input_with(changes));
    vostik::InputParameters p;
    vostik::READ_INPUT_FILE(p, dir.file("inputdata.dat"));
    const vostik::RunMemory memory = vostik::run_memory_needs(p);
    const auto one = static_cast<rlim_t>(memory.peak(1)), eight = static_cast<rlim_t>(memory.peak(8));
    const std::string folder = dir.path().string();
    auto run_under = [&](rlim_t limit) {
        return vostik_test::finish_program(
            vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [limit] {
                ::setenv("OMP_NUM_THREADS", "8", 1);
                if (limit == 0) return;
                struct rlimit l {limit, limit};
                ::setrlimit(RLIMIT_AS, &l);
            }),
            folder);
    };
    const auto free_run = run_under(0);
    ASSERT_EQ(free_run.status, 0) << free_run.err;
    const std::string fields = read_file(dir.file("G_Fields_unfmt.out"));
    const rlim_t program = 16000000;  // the program's own mappings, generously
    int refused = 0, completed = 0;
    for (const rlim_t limit : {one / 2, one, one + program, (one + eight) / 2 + program, eight + program}) {
        SCOPED_TRACE(std::to_string(limit) + " bytes of address space");
        for (const char* name : {"Grid.out", "G_Fields_unfmt.out", "Mean_G.out", "Var_G.out"})
            fs::remove(dir.path() / name);
        write_file(dir.file("old.out"), "old realizations\r\n");
        write_file(dir.file("x.mat"), "old");
        write_file(dir.file("Debug.info"), "old log\r\n");
        const auto r = run_under(limit);
        if (r.status == 41) {
            ++refused;
            EXPECT_EQ(r.err.rfind("forrtl: severe (41): insufficient virtual memory\n", 0), 0u) << r.err;
            expect_old_files_kept("refused");
        } else {
            ++completed;
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(read_file(dir.file("G_Fields_unfmt.out")), fields);
            EXPECT_FALSE(exists("old.out"));
            expect_keep_txt("completed");
        }
    }
    EXPECT_GE(refused, 2);
    EXPECT_GE(completed, 2);
#endif
}

// Threads whose stacks, at the size OMP_STACKSIZE asks the threading runtime
// for, do not fit are left out, as threads whose arrays do not fit: the run
// completes on fewer threads with the same files, where the runtime failed
// to start them and ended the run with status 1 and no end lines. (An
// address-space limit and the sanitizer's shadow memory do not mix: that
// case runs in the release tree only.)
TEST_F(EngineRobustness, ThreadStacksThatDoNotFitAreLeftOut) {
    struct Case {
        const char* stack;
        rlim_t limit;  // bytes of address space, 0: none
    };
    std::vector<Case> cases = {{"64G", 0}};
#if !defined(__SANITIZE_ADDRESS__)
    cases.push_back({"512M", 700000000});
#endif
    const std::string folder = dir.path().string();
    const auto free_run = run();
    ASSERT_EQ(free_run.status, 0) << free_run.err;
    const std::string fields = read_file(dir.file("G_Fields.out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("OMP_STACKSIZE=") + c.stack);
        fs::remove(dir.path() / "G_Fields.out");
        const auto r = vostik_test::finish_program(
            vostik_test::start_program(VOSTIK_ENGINE_EXE, folder, [c] {
                ::setenv("OMP_NUM_THREADS", "3", 1);
                ::setenv("OMP_STACKSIZE", c.stack, 1);
                if (c.limit == 0) return;
                struct rlimit l {c.limit, c.limit};
                ::setrlimit(RLIMIT_AS, &l);
            }),
            folder);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(read_file(dir.file("G_Fields.out")) == fields) << "the realizations differ";
        EXPECT_NE(read_file(dir.file("Debug.info")).find("Normal Termination of the simulation"), std::string::npos);
    }
}

// A valid run prints no error: ten million realizations take the columns
// their count needs in the "Generating" line, and an alpha too wide for the
// Y files' tag is no error when there is no Y field. (Ten million
// realizations take seconds; the sanitizer tree leaves the case out.)
TEST_F(EngineRobustness, LargeCountsPrintNoError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "ten million realizations take too long under the sanitizers";
#else
    write_file(dir.file("inputdata.dat"),
               input_with({{1, "         1         1         1"}, {8, "  10000000               31415"},
                           {9, "         0    10.000"}, {10, "         0         0         0         0"}}));
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\nGenerating 10000000 random realizations\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("process   0: field n.             10000000 out of             10000000\n"),
              std::string::npos);
    EXPECT_FALSE(exists("old.out"));
    expect_keep_txt("ten million");
#endif
}
