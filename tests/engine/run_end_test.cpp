/*
 * Checks how a run ends. WRITE_RUN_END writes the closing lines to the run log, opened as
 * Debug.info, and an elapsed-time line to stdout, and it returns the elapsed minutes. Each test
 * runs in a temporary directory with a fixed date and CPU clock, captures the console, and closes
 * all files before reading the log back.
 */
#include <gtest/gtest.h>

#include "engine/input_parameters.h"
#include "engine/engine_main.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::InTempDir;

namespace {

// Holds the date and CPU clock fixed so the output can be compared exactly; pause does nothing, so
// ending a run never waits.
EngineEnvironment fixed_environment(double cpu_now) {
    EngineEnvironment env;
    env.date_text = [] { return std::string("Wed Jul 24 14:16:02 2019"); };
    env.cpu_seconds = [cpu_now] { return cpu_now; };
    env.pause = [](double) {};
    return env;
}

}  // namespace

// The run log's end lines and the console's elapsed-time line, in CPU minutes.
TEST(RunEnd, EndLinesOfTheRunLogAndTheConsole) {
    InTempDir wd;
    fileio::TextFile& log = fileio::OPEN_TEXT_FILE(DEBUG_UNIT, "Debug.info");
    fileio::WRITE_TEXT(log).LITERAL("     echo of the input");
    testing::internal::CaptureStdout();
    // Start at 30.5 s and CPU now at 45.5 s gives 15 s, which is 0.25 minutes.
    const double minutes = WRITE_RUN_END(fixed_environment(45.5), 30.5);
    const std::string console = testing::internal::GetCapturedStdout();
    // Closing first makes sure every written line is on disk before the log is read back.
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(minutes, 0.25);
    EXPECT_EQ(console, "\n     Elapsed Time:     0.25 min\n");
    EXPECT_EQ(wd.read("Debug.info"),
              "     echo of the input\r\n"
              "\r\n\r\n\r\n\r\n"
              "     Normal Termination of the simulation\r\n"
              "\r\n"
              "     Elapsed Time:     0.25 min\r\n"
              "\r\n"
              "     Ending time ...........: Wed  24-Jul-2019  14:16:02\r\n");
}

// An elapsed time too wide for its 9 columns is written as asterisks and the
// run goes on.
TEST(RunEnd, ElapsedTimeTooWideForItsField) {
    InTempDir wd;
    fileio::OPEN_TEXT_FILE(DEBUG_UNIT, "Debug.info");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // 60e6 s from a start of 0 is 1e6 minutes; "1000000.00" needs 10 columns, one more than the
    // field has.
    WRITE_RUN_END(fixed_environment(60.0e6), 0.0);
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "\n     Elapsed Time:********* min\n");
    // The overflow is reported on stderr for the log's unit and file, and the run still goes on.
    EXPECT_NE(err.find("forrtl: error (63): output conversion error, unit 2, file Debug.info"), std::string::npos) << err;
}
