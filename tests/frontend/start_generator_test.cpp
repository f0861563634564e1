// Starting the generator without a shell, in the working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frontend/project.h"
#include "tests/support/test_dir.h"

using namespace vostik;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder with a bin for stub generators and a "work dir" that becomes the
// process's current directory, so files a stub writes by relative name (stub_cwd.txt,
// stub_args.txt) land there and slurp reads them back by the same relative name.
struct Sandbox {
    fs::path dir, old;
    std::string old_path;
    // The current directory and PATH are saved before anything is changed, so the destructor can
    // put both back for the tests that run after this one in the same process.
    Sandbox() {
        old = fs::current_path();
        const char* p = std::getenv("PATH");
        old_path = p ? p : "";
        dir = vostik_test::test_dir("gen");
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "work dir");
        fs::current_path(dir / "work dir");
    }
    // The old directory is restored before remove_all, so the folder is not removed while it is
    // still the process's current directory.
    ~Sandbox() {
        fs::current_path(old);
        ::setenv("PATH", old_path.c_str(), 1);
        fs::remove_all(dir);
    }
    // A stub generator that records its working directory and arguments and
    // ends with `status`.
    fs::path stub(int status) {
        const fs::path p = dir / "bin" / "vostik_engine";
        // The ofstream is a temporary, so the script is flushed and closed at the end of this
        // statement, before its permissions are set and before anything runs it.
        std::ofstream(p) << "#!/bin/sh\npwd > stub_cwd.txt\necho \"$#\" > stub_args.txt\nexit "
                         << status << "\n";
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
};

// Reads only the first line; a missing file yields an empty string, so a stub that never ran fails
// the comparison rather than the test crashing.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
}

}  // namespace

// A bare name is passed, so the stub can only be found through PATH, with bin placed first.
TEST(StartGenerator, RunsFromPathInTheWorkingDirectory) {
    Sandbox s;
    s.stub(0);
    ::setenv("PATH", ((s.dir / "bin").string() + ":" + s.old_path).c_str(), 1);
    const GeneratorResult r = start_generator("vostik_engine");
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(slurp("stub_cwd.txt"), fs::canonical(s.dir / "work dir").string());
    // A count of "0" from $# shows the generator is started with no arguments at all.
    EXPECT_EQ(slurp("stub_args.txt"), "0");  // no arguments
}

// A full path is passed, so PATH plays no part; the stub writes nothing to its error output, and
// the message says that in place of a quote.
TEST(StartGenerator, NonZeroExitIsReported) {
    Sandbox s;
    const fs::path stub = s.stub(3);
    const GeneratorResult r = start_generator(stub.string());
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(generator_failure_message(r),
              "The generator " + stub.string() + " failed with exit status 3 without a message of its own");
}

// Both streams are captured before the call, so the test can check that the generator's lines are
// echoed on the test's own stdout and stderr and are also kept in console_output and error_output;
// the message quotes the error lines without the last newline.
TEST(StartGenerator, ConsoleLinesArePassedOnAndTheErrorLinesQuoted) {
    Sandbox s;
    const fs::path p = s.dir / "bin" / "refusing";
    std::ofstream(p) << "#!/bin/sh\necho ' Reading inputdata.dat'\necho ' 40 x 40 x 1 cells'\n"
                        "echo 'a1 is -1; the correlation length a1 must be greater than 0' >&2\n"
                        "echo 'Nothing has been run; no file has been changed.' >&2\nexit 1\n";
    fs::permissions(p, fs::perms::owner_all);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const GeneratorResult r = start_generator(p.string());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The front end's console gets the generator's lines, each on its stream.
    EXPECT_EQ(out, " Reading inputdata.dat\n 40 x 40 x 1 cells\n");
    EXPECT_EQ(err, "a1 is -1; the correlation length a1 must be greater than 0\n"
                   "Nothing has been run; no file has been changed.\n");
    EXPECT_EQ(r.console_output, out);
    EXPECT_EQ(r.error_output, err);
    EXPECT_EQ(generator_failure_message(r),
              "The generator " + p.string() + " failed with exit status 1:\n"
              "a1 is -1; the correlation length a1 must be greater than 0\n"
              "Nothing has been run; no file has been changed.");
}

TEST(StartGenerator, WithoutErrorLinesTheLastConsoleLinesAreQuoted) {
    Sandbox s;
    const fs::path p = s.dir / "bin" / "talking";
    std::ofstream(p) << "#!/bin/sh\ni=0\nwhile [ $i -lt 20 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                        "echo\necho 'Cannot go on: disk full'\nexit 2\n";
    fs::permissions(p, fs::perms::owner_all);
    testing::internal::CaptureStdout();
    const GeneratorResult r = start_generator(p.string());
    testing::internal::GetCapturedStdout();
    const std::string message = generator_failure_message(r);
    // The last twelve lines that are not blank.
    EXPECT_EQ(message.substr(0, message.find('\n')),
              "The generator " + p.string() + " failed with exit status 2:");
    EXPECT_NE(message.find("\nline 9\n"), std::string::npos) << message;
    EXPECT_EQ(message.find("line 8"), std::string::npos) << message;
    EXPECT_NE(message.find("line 19\nCannot go on: disk full"), std::string::npos) << message;
}

// PATH holds only the empty bin, so the bare name is not found; started stays false, and the
// message ends with the system's text for a missing file.
TEST(StartGenerator, MissingProgramIsReported) {
    Sandbox s;
    ::setenv("PATH", (s.dir / "bin").c_str(), 1);
    const GeneratorResult r = start_generator("vostik_engine");
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(generator_failure_message(r),
              "The generator vostik_engine could not be started: No such file or directory");
}

// The script sends SIGTERM to its own shell ($$), so the child ends by signal 15 rather than by
// exit, and exited is false.
TEST(StartGenerator, EndedBySignalIsReported) {
    Sandbox s;
    const fs::path p = s.dir / "bin" / "killed";
    std::ofstream(p) << "#!/bin/sh\nkill -TERM $$\n";
    fs::permissions(p, fs::perms::owner_all);
    const GeneratorResult r = start_generator(p.string());
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, 15);
    EXPECT_FALSE(r.succeeded());
}

TEST(StartGenerator, ProgramBesideTheExecutableComesFirst) {
    // The test program has no generator beside it, so the bare name is used.
    EXPECT_EQ(generator_program(), "vostik_engine");
}

// The first line ends in \r\n yet reaches console_line without the \r, and the last output has no
// line end yet is still delivered as a line. The two sleeps total 0.6 s, during which waiting must
// be called at least four times.
TEST(StartGenerator, WatchHearsEachConsoleLineAndThatItStillRuns) {
    Sandbox s;
    const fs::path p = s.dir / "bin" / "slow";
    std::ofstream(p) << "#!/bin/sh\nprintf 'Generating      3 random realizations\\r\\n'\nsleep 0.3\n"
                        "printf 'process   0: field n. 3 out of 3\\n'\nsleep 0.3\nprintf 'no line end'\n";
    fs::permissions(p, fs::perms::owner_all);
    std::vector<std::string> lines;
    int waits = 0;
    GeneratorWatch watch;
    watch.console_line = [&](const std::string& line) { lines.push_back(line); };
    watch.waiting = [&] { ++waits; };
    testing::internal::CaptureStdout();
    const GeneratorResult r = start_generator(p.string(), watch);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(lines, (std::vector<std::string>{"Generating      3 random realizations", "process   0: field n. 3 out of 3",
                                               "no line end"}));
    EXPECT_GE(waits, 4);  // every 100 ms or so while it slept
}

// The error output is a runtime-error line followed by a routine table headed "Image PC Routine
// Line Source"; the message keeps the first line only, while the captured stderr still holds the
// whole table.
TEST(StartGenerator, TheRoutineTableOfARunTimeErrorIsLeftOutOfTheMessage) {
    Sandbox s;
    const fs::path p = s.dir / "bin" / "failing";
    std::ofstream(p) << "#!/bin/sh\n"
                        "echo 'forrtl: severe (29): file not found, unit 10, file logconductivity.dat' >&2\n"
                        "echo 'Image              PC                Routine            Line        Source' >&2\n"
                        "echo 'vostik_engine      Unknown           READ_MEASUREMENTS  Unknown     read_measurements.cpp' >&2\n"
                        "echo 'vostik_engine      Unknown           ENGINE_MAIN        Unknown     engine_main.cpp' >&2\n"
                        "exit 29\n";
    fs::permissions(p, fs::perms::owner_all);
    testing::internal::CaptureStderr();
    const GeneratorResult r = start_generator(p.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("READ_MEASUREMENTS"), std::string::npos);  // the console has it all
    EXPECT_EQ(generator_failure_message(r), "The generator " + p.string() +
                                                " failed with exit status 29:\nforrtl: severe (29): file not found, "
                                                "unit 10, file logconductivity.dat");
}

// Each line is read into a progress that starts at {7, 9}. A read line sets done and total; a
// refused line leaves 7 and 9 untouched, e.g. the seed line, "41 out of 40" where done exceeds
// total, "many" in place of a count, and the empty line.
TEST(GeneratorProgress, ReportsOfTheGeneratorAndDurations) {
    const struct { const char* line; bool read; std::int64_t done, total; } lines[] = {
        {"Generating      40 random realizations", true, 0, 40},
        {"process   0: field n.                   10 out of                   40", true, 10, 40},
        {"process  12: field n. 1000 out of 1000", true, 1000, 1000},
        {"process   0: seed =          1516433465", false, 7, 9},
        {"process   0: field n.  41 out of  40", false, 7, 9},
        {"Generating many random realizations", false, 7, 9},
        {"     Elapsed Time:     0.52 min", false, 7, 9},
        {"", false, 7, 9},
    };
    for (const auto& l : lines) {
        GeneratorProgress p{7, 9};
        EXPECT_EQ(read_progress_line(l.line, p), l.read) << l.line;
        EXPECT_EQ(p.done, l.done) << l.line;
        EXPECT_EQ(p.total, l.total) << l.line;
    }
    // With tenths, 12.46 shows as 12.5 s, but 59.96 rounds to 60.0 and so switches to "1 min 00
    // s"; 3725 s is 1 h 2 min 5 s. Without tenths, seconds are cut: 12.9 gives 12 s and 119.9
    // gives 1 min 59 s. A negative time shows as 0.0 s.
    const struct { double s; bool tenths; const char* text; } times[] = {
        {0.04, true, "0.0 s"}, {12.46, true, "12.5 s"}, {59.94, true, "59.9 s"}, {59.96, true, "1 min 00 s"},
        {125.4, true, "2 min 05 s"}, {3725.0, true, "1 h 02 min 05 s"}, {12.9, false, "12 s"},
        {119.9, false, "1 min 59 s"}, {-1.0, true, "0.0 s"},
    };
    for (const auto& t : times) EXPECT_EQ(elapsed_text(t.s, t.tenths), t.text) << t.s;
    // A second argument of 1 names G_Fields.out, 2 names G_Fields_unfmt.out, and 0 says no file is
    // written; a count of 1 takes the singular "realization".
    EXPECT_EQ(end_of_run_text(40, 1, 16.94), "40 realizations written to G_Fields.out in 16.9 s.");
    EXPECT_EQ(end_of_run_text(1, 2, 0.5), "1 realization written to G_Fields_unfmt.out in 0.5 s.");
    EXPECT_EQ(end_of_run_text(3, 0, 2.0),
              "3 realizations generated in 2.0 s; the output options ask for no realization file.");
}
