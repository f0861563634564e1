#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fileio/failure.h"
#include "fileio/interrupt.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"
#include "tests/support/test_dir.h"

using namespace vostik::fileio;

namespace {

void inner_read(const std::string& name) {
    RoutineScope scope("READ_DATA_LINE", __FILE__);
    OPEN_TEXT_FILE(1, name, FileStatus::OLD).READ_RECORD();
}

void outer(const std::string& name) {
    RoutineScope scope("READ_INPUT", __FILE__);
    inner_read(name);
}

}  // namespace

TEST(ErrorTexts, Table) {
    struct Case {
        int n;
        std::string text;
    } cases[] = {
        {24, "end-of-file during read, unit 1, file inputdata.dat"},
        {29, "file not found, unit 1, file inputdata.dat"},
        {30, "open failure, unit 1, file inputdata.dat"},
        {38, "error during write, unit 1, file inputdata.dat"},
        {39, "error during read, unit 1, file inputdata.dat"},
        {41, "insufficient virtual memory"},
        {43, "file name specification error, unit 1, file inputdata.dat"},
        {59, "list-directed I/O syntax error, unit 1, file inputdata.dat"},
        {63, "output conversion error, unit 1, file inputdata.dat"},
        {64, "input conversion error, unit 1, file inputdata.dat"},
        {179, "Cannot allocate array - overflow on array size calculation."},
    };
    for (const auto& c : cases) EXPECT_EQ(ERROR_MESSAGE(c.n, 1, "inputdata.dat"), c.text);
}

// The failure path: message, traceback of the active routines, every open
// file flushed and closed, the error number as status.
TEST(RunProgram, RunTimeErrorEndsWithItsNumber) {
    vostik_test::TempDir dir;
    const std::string input = dir.file("inputdata.dat");
    const std::string log = dir.file("Debug.info");
    vostik_test::write_file(input, "");
    testing::internal::CaptureStderr();
    const int status = RUN_PROGRAM("vostik_engine", [&] {
        RoutineScope scope("ENGINE_MAIN", __FILE__);
        WRITE_TEXT(OPEN_TEXT_FILE(2, log)).LITERAL("buffered line");
        outer(input);
        return 0;
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 24);
    const std::string expected_start =
        "forrtl: severe (24): end-of-file during read, unit 1, file " + input + "\n" +
        TRACEBACK_HEADER() + "\n";
    EXPECT_EQ(err.substr(0, expected_start.size()), expected_start);
    EXPECT_EQ(TRACEBACK_HEADER().substr(0, 37), "Image              PC                ");
    const auto a = err.find("READ_DATA_LINE");
    const auto b = err.find("READ_INPUT");
    const auto c = err.find("ENGINE_MAIN");
    EXPECT_TRUE(a != std::string::npos && a < b && b < c) << err;
    EXPECT_NE(err.find("vostik_engine      Unknown           READ_DATA_LINE"), std::string::npos) << err;
    EXPECT_EQ(vostik_test::read_file(log), "buffered line\r\n");
    EXPECT_FALSE(IS_OPEN(1));
    EXPECT_FALSE(IS_OPEN(2));
}

TEST(RunProgram, StopsAndAllocationFailures) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RUN_PROGRAM("t", [] { return 0; }), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(RUN_PROGRAM("t", []() -> int { throw ProgramStop(1, "NX is 0"); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NX is 0\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(RUN_PROGRAM("t", []() -> int { throw std::bad_alloc(); }), 41);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("forrtl: severe (41): insufficient virtual memory\n", 0), 0u);

    testing::internal::CaptureStderr();
    EXPECT_EQ(RUN_PROGRAM("t", []() -> int { throw std::bad_array_new_length(); }), 179);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                  "forrtl: severe (179): Cannot allocate array - overflow on array size calculation.\n", 0),
              0u);
}

TEST(RunProgram, DetailLineFollowsTheMessage) {
    testing::internal::CaptureStderr();
    RUN_PROGRAM("t", []() -> int { RAISE(64, -5, "Internal Formatted Read", "inputdata.dat, line 3: NX"); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("forrtl: severe (64): input conversion error, unit -5, file Internal Formatted Read\n"
                        "inputdata.dat, line 3: NX\n", 0),
              0u)
        << err;
}

// Control-C: the error-200 line, buffered records reach their files, and a
// non-zero status.
// Three records written, then `signal` raised: the program ends with
// `status` and a message matching `message`, the records in their file.
static void expect_signal_flushes(int signal, int status, const char* message) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("partial.out");
    EXPECT_EXIT(
        {
            INSTALL_INTERRUPT_HANDLER();
            TextFile& f = OPEN_TEXT_FILE(10, name);
            for (int i = 0; i < 3; ++i) WRITE_TEXT(f).INTEGER_FIELD(10, i);
            raise(signal);
        },
        testing::ExitedWithCode(status), message);
    EXPECT_EQ(vostik_test::read_file(name), "         0\r\n         1\r\n         2\r\n");
}

TEST(InterruptDeathTest, ControlCFlushesAndEndsNonZero) {
    expect_signal_flushes(SIGINT, 130, "forrtl: error \\(200\\): program aborting due to control-C event");
}

// A request to terminate and a write beyond the file-size limit end the
// program like control-C: the error-200 line naming the event, every
// buffered record handed to its file, status 128 + the signal.
TEST(InterruptDeathTest, TerminationAndFileSizeLimitFlushAndEndNonZero) {
    expect_signal_flushes(SIGTERM, 143, "program aborting due to termination-request event");

    vostik_test::TempDir dir;
    const std::string big = dir.file("big.out");
    EXPECT_EXIT(
        {
            INSTALL_INTERRUPT_HANDLER();
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 100;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            TextFile& f = OPEN_TEXT_FILE(10, big);
            for (int i = 0; i < 20; ++i) WRITE_TEXT(f).INTEGER_FIELD(10, i);
            f.flush();
        },
        testing::ExitedWithCode(153), "program aborting due to file-size-limit event");
    EXPECT_EQ(vostik_test::read_file(big).size(), 100u);
}

// Every other signal that would end the program and can be caught ends it
// the same way, the event naming the signal.
TEST(InterruptDeathTest, EverySignalThatEndsTheProgramIsReported) {
    const std::pair<int, std::string> cases[] = {
        {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},       {SIGALRM, "SIGALRM"},
        {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},       {SIGXCPU, "SIGXCPU"},
        {SIGPOLL, "SIGPOLL"},     {SIGPWR, "SIGPWR"},         {SIGSTKFLT, "SIGSTKFLT"},
        {SIGRTMIN, "SIGRTMIN\\+0"}, {SIGRTMIN + 3, "SIGRTMIN\\+3"}, {SIGRTMAX, "SIGRTMIN\\+" + std::to_string(SIGRTMAX - SIGRTMIN)},
    };
    for (const auto& [sig, name] : cases) {
        SCOPED_TRACE(name);
        expect_signal_flushes(sig, 128 + sig, ("program aborting due to " + name + " event").c_str());
    }
}

// A signal that arrives while the run log is created and its start written
// waits until the start is in the file, then ends the program as any other:
// the log holds its start and the reason.
TEST(InterruptDeathTest, SignalHeldWhileTheRunLogStartsIsReportedAfterTheStart) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("Debug.info");
    vostik_test::write_file(name, "previous log\r\n");
    EXPECT_EXIT(
        {
            INSTALL_INTERRUPT_HANDLER();
            TextFile* log = nullptr;
            {
                const HeldSignals held;
                log = &OPEN_TEXT_FILE(2, name, FileStatus::REPLACE);
                ::raise(SIGTERM);
                log->mark_run_log();
                WRITE_TEXT(*log).LITERAL("     Starting time");
                log->flush();
            }
            WRITE_TEXT(*log).LITERAL("     not reached");
        },
        testing::ExitedWithCode(143), "program aborting due to termination-request event");
    EXPECT_EQ(vostik_test::read_file(name),
              "     Starting time\r\n\r\n     Abnormal termination of the simulation\r\n"
              "     forrtl: error (200): program aborting due to termination-request event\r\n");
}

// Once the normal end has begun, no signal ends the program, whichever
// thread it reaches: the end lines are written and the status is 0.
TEST(InterruptDeathTest, NoSignalEndsTheProgramOnceItsNormalEndHasBegun) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("Debug.info");
    EXPECT_EXIT(
        {
            INSTALL_INTERRUPT_HANDLER();
            TextFile& log = OPEN_TEXT_FILE(2, name, FileStatus::REPLACE);
            log.mark_run_log();
            // A thread that takes the signals this one holds back.
            std::thread([] {
                for (;;) ::pause();
            }).detach();
            BEGIN_NORMAL_END();
            ::raise(SIGTERM);         // this thread
            ::kill(::getpid(), SIGINT);  // the process: the other thread takes it
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            WRITE_TEXT(log).LITERAL("     Normal Termination of the simulation");
            CLOSE_ALL_FILES(true);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(vostik_test::read_file(name), "     Normal Termination of the simulation\r\n");
}

// What a message quotes from an input cannot drive the terminal.
TEST(RunProgram, ControlCharactersOfMessagesAreShownVisibly) {
    EXPECT_EQ(visible_text("a\rb\tc\x1b[2Jd\x7f\ne\xE9"), "a\\rb\\tc\\x1b[2Jd\\x7f\ne\xE9");
    testing::internal::CaptureStderr();
    RUN_PROGRAM("t", []() -> int { RAISE(64, -5, "Internal Formatted Read", "holds \"  5\r\""); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("holds \"  5\\r\"\n"), std::string::npos) << err;
    EXPECT_EQ(err.find('\r'), std::string::npos);
}
