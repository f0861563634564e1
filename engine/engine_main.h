#pragma once
// The run sequence of vostik_engine.
//
// ENGINE_MAIN runs one pass in the working directory and returns the exit
// status; failures leave it as exceptions (fileio::RunTimeError,
// fileio::ProgramStop) that RUN_ENGINE, the program's top level, turns into
// messages and exit statuses. The run's variables live in an EngineRun, so
// every step reaches them under their own names.
//
// Steps (in this order):
//   1  floating-point mode (flush-to-zero, denormals-are-zero)
//   2  CPU time at start
//   3  READ_INPUT: inputdata.dat, refusal of inputs the generator cannot run
//      (before any file is touched), the console size estimates, refusal of
//      a run the memory cannot hold or whose output name is a directory
//      (before any file is touched either) and Debug.info with its start
//      stamp and input echo
//   4  run seed = MINSTD_INTEGER(seed)
//   6  ALPHA_TAG
//   7  N, the cell count
//   8-10 measurement arrays, READ_MEASUREMENTS, PACKED_DIAGONAL (read and
//      checked before anything is deleted)
//   5  removal of the previous run's .out and .mat files
//   11 MINSTD_SEED(run seed)
//   12 console: the seed line and the "Generating" line
//   after the generation: a warning on the console and in Debug.info when
//      a realization holds values that are not finite
//   13.. the simulation, realization and statistics files, end lines: see
//      the marked place in engine_main.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input_parameters.h"
#include "engine/minstd.h"
#include "engine/platform_clock.h"

namespace vostik {

// The process number printed in the seed and progress lines.
inline constexpr std::int32_t PROCESS_ID = 0;

struct EngineRun {
    EngineEnvironment env = PLATFORM_ENVIRONMENT();
    InputParameters input;
    double cpu_start = 0;             // CPU seconds at start
    std::int32_t run_seed = 0;        // 1 .. 2^31 - 1
    std::string alpha_tag;            // ALPHA_TAG, 4 characters
    std::int64_t N = 0;               // NX * NY * NZ (at most 2^31 - 1)
    std::int64_t R = 1;               // measurement rows: max(NB_MEAS, 1)
    // R x 5, column after column: y, x, z coordinates (as the file orders
    // them), value, error variance.
    std::vector<double> MEASUREMENT_TABLE;
    // PACKED_SYMMETRIC of order NB_MEAS, the error variances on the diagonal.
    std::vector<double> MEASUREMENT_COV;
    MinstdGenerator minstd;
    // The realizations: N x max(NMC, 0) doubles each, column after column,
    // column r holding realization r in iEle order (GENERATE_RUN_FIELDS).
    std::vector<double> G_FIELDS, Y_FIELDS;

    // Column c (1..5) of MEASUREMENT_TABLE.
    double* measurement_column(int c) {
        return MEASUREMENT_TABLE.data() + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(R);
    }
};

// The run sequence; returns the exit status of a normal end (0).
int ENGINE_MAIN(EngineRun& run);

// The program: ENGINE_MAIN inside the failure path (fileio::RUN_PROGRAM):
// messages, traceback, flush and close of every file, exit status.
int RUN_ENGINE(const EngineEnvironment& env = PLATFORM_ENVIRONMENT());

}  // namespace vostik
