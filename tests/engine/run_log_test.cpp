/*
 * Tests the run-log writers: DATE_STAMP's cut of the date text, the start-of-run echo against
 * reference files, the labels for unrecognised COV_TYPE values, the end lines, and the output-size
 * and memory estimates. Each writer writes into an in-memory text file, with CRLF endings for the
 * log and LF for the console, so the contents can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "engine/engine_main.h"
#include "engine/input_parameters.h"
#include "engine/run_log.h"
#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::read_file;

namespace {

const std::string DATA = std::string(VOSTIK_SOURCE_DIR) + "/tests/engine/data/run_log/";
const char* const DATE = "Wed Jul 24 14:16:02 2019";

// The parameters of data/run_log/cases.txt (written by make_reference.py).
InputParameters reference_case(int cov_type) {
    // The base case that every COV_TYPE shares; the switch overrides only what differs for types 3
    // to 7, and any other type keeps the base unchanged.
    InputParameters p;
    p.NX = 50; p.NY = 40; p.NZ = 3;
    p.DX = 1.0; p.DY = 2.5; p.DZ = 0.125;
    p.NB_MEAS = 2; p.COV_TYPE = cov_type;
    p.SILL = 1.0; p.NUGGET = 0.01; p.SHAPE_PARAM = 0.5;
    p.a1 = 8.0; p.a2 = 4.0; p.a3 = 1.0; p.a1_lower = 0.1;
    p.theta_1 = 30.0; p.theta_2 = 0.0; p.theta_3 = -15.0;
    p.NMC = 20; p.seed = 31415; p.Y_SCHEME = 1; p.alpha = 1.5;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    switch (cov_type) {
        case 3:
            p.SILL = 2.75; p.NUGGET = 0.0; p.a1 = 120.5; p.Y_SCHEME = 0; p.alpha = 0.0;
            p.OUTPUT_OPTIONS = {0, 0, 0, 2};
            break;
        case 4:
            // Type 4 also covers the edges: a single cell, no measurements, seed 0, a negative
            // angle and option 3 everywhere.
            p.NX = p.NY = p.NZ = 1; p.NB_MEAS = 0; p.seed = 0; p.theta_1 = -90.0;
            p.OUTPUT_OPTIONS = {3, 3, 3, 3};
            break;
        case 5:
            p.SHAPE_PARAM = 1.5; p.a1 = 1.0e-3; p.NMC = 1000; p.Y_SCHEME = 2; p.alpha = 1.999;
            p.OUTPUT_OPTIONS = {2, 2, 0, 0};
            break;
        case 6:
            p.SILL = 0.35; p.SHAPE_PARAM = 0.4; p.a1 = 500.0; p.a2 = 250.0; p.a3 = 10.0;
            p.a1_lower = 2.0; p.seed = 86399;
            break;
        case 7:
            p.SILL = 1.0e-5; p.SHAPE_PARAM = 1.8; p.a1 = 1.0e6; p.a1_lower = 0.5; p.NUGGET = 123456.789;
            // Type 7 also covers an option outside 1 to 3 and extreme magnitudes of range and
            // nugget.
            p.OUTPUT_OPTIONS = {-1, 2, 1, 1};
            break;
        default:
            break;
    }
    return p;
}

std::string start_of_log(const InputParameters& p) {
    // Unit 2 with CRLF endings stands in for Debug.info on disk; only what WRITE_RUN_LOG_START
    // wrote is returned.
    auto mem = fileio::TextFile::MEMORY(2, "Debug.info", fileio::LineEnd::CRLF);
    WRITE_RUN_LOG_START(*mem, p, DATE);
    return std::string(mem->contents());
}

std::string estimates(const InputParameters& p) {
    auto mem = fileio::TextFile::MEMORY(6, "stdout", fileio::LineEnd::LF);
    WRITE_SIZE_ESTIMATES(*mem, p);
    return std::string(mem->contents());
}

}  // namespace

TEST(DateStamp, CutFromTheDateText) {
    // The stamp keeps the weekday, then day-month-year and the time, each after two spaces, for 26
    // characters in all; local_date_text gives the 24-character form the stamp is cut from.
    EXPECT_EQ(DATE_STAMP("Wed Jul 24 14:16:02 2019"), "Wed  24-Jul-2019  14:16:02");
    EXPECT_EQ(DATE_STAMP("Mon Dec 01 00:00:09 2026").size(), 26u);
    EXPECT_EQ(local_date_text().size(), 24u);
}

// Byte for byte, against logs rendered by an independent script: the model
// and sill labels of every COV_TYPE, the shape and lower-length lines, the
// option legends, single-byte accented letters.
TEST(RunLog, StartAndEchoMatchTheReference) {
    for (int cov : {1, 3, 4, 5, 6, 7}) {
        const std::string expected = read_file(DATA + "debug_info_cov" + std::to_string(cov) + ".txt");
        // Guards against a missing reference file, which would be read as empty.
        ASSERT_FALSE(expected.empty()) << cov;
        EXPECT_EQ(start_of_log(reference_case(cov)), expected) << "COV_TYPE " << cov;
    }
}

TEST(RunLog, UnknownModelLabels) {
    struct Case {
        int cov;
        std::string sill;
        bool shape, lower;
    } cases[] = {{2, "Variogram sill ", false, false}, {0, std::string(15, ' '), false, false},
                 {8, std::string(15, ' '), false, true}, {9, std::string(15, ' '), false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(MODEL_LABEL(c.cov), std::string(5, ' ') + "Model not recognized" + std::string(30, ' '));
        EXPECT_EQ(SILL_LABEL(c.cov), c.sill);
        // Only COV_TYPE changes from reference case 1, so any difference in the log comes from the
        // label code.
        InputParameters p = reference_case(1);
        p.COV_TYPE = c.cov;
        const std::string log = start_of_log(p);
        EXPECT_NE(log.find("     Covariance model " + std::string(61, '.') + " :      Model not recognized\r\n"),
                  std::string::npos);
        EXPECT_NE(log.find("     " + c.sill + std::string(63, '.') + " : "), std::string::npos);
        EXPECT_EQ(log.find("2H parameter") != std::string::npos, c.lower);
        EXPECT_EQ(log.find("Lower correlation length") != std::string::npos, c.lower);
    }
    // The label for type 5 starts with 19 blanks and uses a single-byte accented letter, as the
    // reference logs do.
    EXPECT_EQ(MODEL_LABEL(5).substr(0, 25), std::string(19, ' ') + "Mat\xE9rn");
}

TEST(RunLog, EndLines) {
    auto log = fileio::TextFile::MEMORY(2, "Debug.info", fileio::LineEnd::CRLF);
    auto console = fileio::TextFile::MEMORY(6, "stdout", fileio::LineEnd::LF);
    // 12.345 minutes is written as 12.35; the log gets four blank lines and the termination line
    // first, while the console gets only the elapsed line.
    WRITE_RUN_LOG_END(*log, *console, 12.345, "Thu Jul 25 09:05:00 2019");
    EXPECT_EQ(log->contents(),
              "\r\n\r\n\r\n\r\n     Normal Termination of the simulation\r\n"
              "\r\n     Elapsed Time:    12.35 min\r\n"
              "\r\n     Ending time ...........: Thu  25-Jul-2019  09:05:00\r\n");
    EXPECT_EQ(console->contents(), "\n     Elapsed Time:    12.35 min\n");
}

TEST(SizeEstimates, SmallGrid) {
    InputParameters p;
    p.NX = p.NY = p.NZ = 5;
    p.NMC = 10;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    // The options are indexed mean, covariance, variance, fields: 1 gives the formatted .out file,
    // 0 gives no line, and Grid.out is always listed.
    EXPECT_EQ(estimates(p),
              "Expected output files size:\n"
              "Grid.out:                     8. KB\n"
              "Mean_G.out:                   5. KB\n"
              "Var_G.out:                    5. KB\n"
              "G_Fields.out:                64. KB\n"
              "\n"
              "Expected RAM memory required:          10. KB\n"
              "\n");
    // The unformatted and .mat forms, the covariance with its memory term.
    p.OUTPUT_OPTIONS = {2, 3, 3, 2};
    // Option 2 gives the _unfmt names and 3 the .mat names; asking for the covariance also raises
    // the memory estimate, from 10 to 199 KB.
    EXPECT_EQ(estimates(p),
              "Expected output files size:\n"
              "Grid.out:                     8. KB\n"
              "Mean_G_unfmt.out:             1. KB\n"
              "Cov_GG.mat:                 323. KB\n"
              "Var_G.mat:                    1. KB\n"
              "G_Fields_unfmt.out:          10. KB\n"
              "\n"
              "Expected RAM memory required:         199. KB\n"
              "\n");
    // Options other than 1, 2 and 3 give no line.
    p.OUTPUT_OPTIONS = {0, -1, 4, 0};
    EXPECT_EQ(estimates(p),
              "Expected output files size:\n"
              "Grid.out:                     8. KB\n"
              "\n"
              "Expected RAM memory required:          10. KB\n"
              "\n");
}

// Counts in 64 bits: a grid of 10^9 cells and 1000 realizations shows true
// figures; an estimate wider than 12 columns takes the columns it needs,
// never a field of asterisks with error 63.
TEST(SizeEstimates, VeryLargeGrid) {
    InputParameters p;
    p.NX = p.NY = p.NZ = 1000;
    p.NMC = 1000;
    p.OUTPUT_OPTIONS = {0, 0, 0, 2};
    // G_Fields_unfmt matches 10^9 cells times 1000 realizations times 8 bytes, divided by 1024:
    // 7812500000 KB, too large for 32-bit counts.
    EXPECT_EQ(estimates(p),
              "Expected output files size:\n"
              "Grid.out:              68359375. KB\n"
              "G_Fields_unfmt.out:  7812500000. KB\n"
              "\n"
              "Expected RAM memory required:  7812500000. KB\n"
              "\n");
    p.OUTPUT_OPTIONS = {1, 1, 1, 1};
    testing::internal::CaptureStderr();
    const std::string out = estimates(p);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Mean_G.out:            39062500. KB\n"), std::string::npos) << out;
    // This figure has 17 digits, so the printed field grows past its 12 columns instead of filling
    // with asterisks.
    EXPECT_NE(out.find("Cov_GG.out:         20507812520507812. KB\n"), std::string::npos) << out;
    EXPECT_NE(out.find("G_Fields.out:       50781250000. KB\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Expected RAM memory required: 12000007824500000. KB\n"), std::string::npos) << out;
    // An empty stderr shows that no conversion error was raised for the oversized figures.
    EXPECT_EQ(err, "");
}
