#pragma once
// The run sequence of vostik_engine.
//
// ENGINE_MAIN runs one pass in the working directory and returns the exit
// status; failures leave it as exceptions (fileio::RunTimeError,
// fileio::ProgramStop) that RUN_ENGINE, the program's top level, turns into
// messages and exit statuses. The run's variables live in an EngineRun, so
// every step reaches them under their own names.
//
// The order of the run, and why (the code reads top to bottom in
// engine_main.cpp): the floating-point mode and the CPU clock come first, so
// that every value and the reported time start from the same point; the
// folder is locked, so that no second run in it can mix its files with this
// one's; both inputs (inputdata.dat, then the measurement file) are read and
// checked, and a run the memory cannot hold even on one thread, whose output
// name is a directory or whose folder takes no new files is refused, before
// any file is touched; then the run log starts, every array and thread of
// the run is taken (a run whose memory gives out still loses nothing), and
// only then are the previous run's .out and .mat files deleted and the
// generator seeded; the realizations are generated as a whole, written, then
// reduced to the statistics; the end lines of the run log and the console
// come last. A run that stops after the run log has started writes why into
// it (fileio::RUN_PROGRAM, the interrupt handler).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/generate_fields.h"
#include "engine/input_parameters.h"
#include "engine/outputs/field_statistics.h"
#include "engine/random/minstd.h"
#include "engine/platform_clock.h"
#include "engine/run_folder.h"

namespace vostik {

// The process number printed in the seed and progress lines.
inline constexpr std::int32_t PROCESS_ID = 0;

struct EngineRun {
    EngineEnvironment env = PLATFORM_ENVIRONMENT();
    RunFolderLock folder_lock;        // held for the whole run
    InputParameters input;
    double cpu_start = 0;             // CPU seconds at start
    std::int32_t run_seed = 0;        // 1 .. 2^31 - 1
    std::string alpha_tag;            // ALPHA_TAG, 4 characters
    std::int64_t N = 0;               // NX * NY * NZ (at most 2^31 - 1)
    std::int64_t R = 1;               // measurement rows: max(NB_MEAS, 1)
    // R x 5, column after column: y, x, z coordinates (as the file orders
    // them), value, error variance.
    std::vector<double> MEASUREMENT_TABLE;
    MinstdGenerator minstd;
    // The realizations: N x max(NMC, 0) doubles each, column after column,
    // column r holding realization r in iEle order (GENERATE_RUN_FIELDS).
    std::vector<double> G_FIELDS, Y_FIELDS;
    // The statistics arrays of G and Y, taken with the realization arrays.
    FIELD_STATISTICS g_statistics, y_statistics;
    // The threads the realizations run on (the resource check's plan, then
    // what the run could start and give working arrays).
    int threads = 1;
    // The run's generator, prepared before the previous outputs are deleted.
    std::unique_ptr<FieldGenerator> generator;

    // Column c (1..5) of MEASUREMENT_TABLE.
    double* measurement_column(int c) {
        return MEASUREMENT_TABLE.data() + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(R);
    }
};

// The run sequence; returns the exit status of a normal end (0).
int ENGINE_MAIN(EngineRun& run);

// Everything a run holds while it generates, taken before the previous
// outputs are deleted: G_FIELDS and, when Y_SCHEME > 0, Y_FIELDS (N x
// max(NMC, 0) doubles each, the size formed in 64 bits: error 179 when the
// byte count overflows), the statistics arrays, the threads (up to
// run.threads, as many as start) and the generator with its records and a
// simulator per thread (fewer where the memory gives out); run.threads ends
// as the number the realizations run on. Memory that cannot be had is
// error 41.
void TAKE_RUN_MEMORY(EngineRun& run);

// The generation part of a run, after the inputs are read and the old
// outputs deleted. Pauses one second (run.env.pause), takes the run's memory
// when TAKE_RUN_MEMORY has not, and calls GENERATE_FIELDS for realizations 1
// to NMC with the run's parameters and measurements. Console and run-log
// lines go to the console unit and DEBUG_UNIT.
void GENERATE_RUN_FIELDS(EngineRun& run);

// After every realization is generated: the realization files, the ensemble
// statistics with Grid.out and the statistics files, then the end lines of
// the run log and the console (WRITE_RUN_END). G_FIELDS and Y_FIELDS hold
// run.N rows by NMC columns (Y_FIELDS may be empty when Y_SCHEME <= 0).
// G_FIELDS is released once the statistics sums are taken, Y_FIELDS too when
// Y_SCHEME > 0.
void WRITE_RUN_RESULTS(EngineRun& run, std::vector<double>& G_FIELDS,
                       std::vector<double>& Y_FIELDS);

// The end of a normal run: takes the date text, then the process CPU time,
// and writes the end lines on the run log (DEBUG_UNIT, which must be open)
// and the console (WRITE_RUN_LOG_END). The elapsed time is CPU minutes of
// this process since cpu_start, user plus kernel time, so pauses and waiting
// for other processes do not count. Returns the elapsed minutes.
double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start);

// The program: ENGINE_MAIN inside the failure path (fileio::RUN_PROGRAM):
// messages, traceback, flush and close of every file, exit status.
int RUN_ENGINE(const EngineEnvironment& env = PLATFORM_ENVIRONMENT());

}  // namespace vostik
