#include "engine/engine_main.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/outputs/realization_files.h"
#include "engine/delete_old_outputs.h"
#include "engine/outputs/ensemble_statistics.h"
#include "engine/generate_fields.h"
#include "engine/outputs/non_finite_report.h"
#include "engine/read_input.h"
#include "engine/read_measurements.h"
#include "engine/run_folder.h"
#include "engine/run_resources.h"
#include "engine/run_threads.h"
#include "engine/run_log.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/float_mode.h"
#include "fileio/interrupt.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"
#include "fileio/text_file.h"

namespace vostik {

int ENGINE_MAIN(EngineRun& run) {
    fileio::RoutineScope scope("ENGINE_MAIN", __FILE__);
    InputParameters& p = run.input;

    // Flush-to-zero and denormals-are-zero before the first arithmetic, so
    // that every value of the run is formed in the same mode.
    fileio::set_float_mode();
    // The elapsed time reported at the end counts from here.
    run.cpu_start = run.env.cpu_seconds();
    // One run at a time in a folder: a second one stops here, before it
    // reads or touches anything.
    run.folder_lock = LOCK_RUN_FOLDER();
    // Input: read, refuse what cannot run (nothing touched yet), size
    // estimates on the console, refusal of a run whose memory the machine
    // cannot give, whose output name is a directory or whose folder takes no
    // new files (nothing touched yet either).
    READ_INPUT(p);
    run.threads = check_run_resources(p, run.env.memory_available,
                                      FieldGenerator::realization_threads(p.NMC));
    // The run seed: input seeds 0 and 1 both give 48271.
    run.run_seed = run.minstd.MINSTD_INTEGER(p.seed);
    // The alpha tag names the Y files, so it exists only with a Y field
    // (where the input checks have made sure it fits).
    if (p.Y_SCHEME > 0) run.alpha_tag = ALPHA_TAG(p.alpha);
    // The cell count (checked to fit 32 bits by READ_INPUT).
    run.N = p.cell_count();
    run.R = p.NB_MEAS > 1 ? p.NB_MEAS : 1;
    // The measurement file is read and checked before anything is deleted,
    // so that a mistake in it loses nothing.
    READ_MEASUREMENTS(MEASUREMENT_FILE_NAME, MEASUREMENT_ROW_WIDTH, run.R, run.MEASUREMENT_TABLE,
                      p.NB_MEAS);
    // Both inputs are accepted: the run log starts (a new Debug.info, its
    // start on the disk at once).
    OPEN_RUN_LOG(p, run.env.date_text());
    // Every array and thread of the run is taken before anything is
    // deleted: a run the memory cannot hold loses nothing.
    TAKE_RUN_MEMORY(run);
    // The previous run's outputs are deleted only now that both inputs are
    // read and accepted: a refused run leaves them as they were.
    DELETE_OLD_OUTPUTS(".");
    // Every later draw of the minimal standard generator follows from here.
    run.minstd.MINSTD_SEED(run.run_seed);
    fileio::TextFile& console = fileio::CONSOLE();
    fileio::WRITE_TEXT(console).LITERAL("process ").INTEGER_FIELD(3, PROCESS_ID).LITERAL(": seed =").INTEGER_FIELD(20, run.run_seed);
    // Seven columns for the count, or as many as a larger one needs.
    fileio::WRITE_TEXT(console).LITERAL("Generating ").INTEGER_FIELD(std::max<int>(7, static_cast<int>(std::to_string(p.NMC).size())), p.NMC).LITERAL(" random realizations");
    GENERATE_RUN_FIELDS(run);
    // Values that overflowed although the inputs were finite are announced,
    // not left to be found in the files.
    const NonFiniteCounts non_finite =
        report_non_finite_realizations(run.G_FIELDS, run.Y_FIELDS, p.Y_SCHEME > 0);
    WRITE_RUN_RESULTS(run, run.G_FIELDS, run.Y_FIELDS);
    // The program's top level flushes and closes every file (Debug.info among
    // them) and ends with status 0, or, when values are not finite, writes
    // the likely cause and ends with NON_FINITE_STATUS.
    if (non_finite.any()) throw fileio::ProgramStop(NON_FINITE_STATUS, non_finite_stop_message(p, non_finite));
    return 0;
}

namespace {

// N x K doubles, the byte count checked against 64 bits and the address space.
void allocate_fields(std::vector<double>& fields, std::int64_t n, std::int64_t k) {
    const std::int64_t max_elements = std::numeric_limits<std::int64_t>::max() / 8;
    if (n > 0 && k > max_elements / n) fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW);
    const std::int64_t count = n * k;
    if (static_cast<std::uint64_t>(count) > fields.max_size()) fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW);
    fields.assign(static_cast<std::size_t>(count), 0.0);  // std::bad_alloc: error 41
}

}  // namespace

void TAKE_RUN_MEMORY(EngineRun& run) {
    fileio::RoutineScope scope("TAKE_RUN_MEMORY", __FILE__);
    const InputParameters& p = run.input;
    const std::int64_t n = run.N > 0 ? run.N : 0;
    const std::int64_t k = p.NMC > 0 ? p.NMC : 0;
    const bool with_y = p.Y_SCHEME > 0;
    try {
        // G_FIELDS, then Y_FIELDS. Without a Y field (Y_SCHEME <= 0) no
        // output reads Y_FIELDS, so it is not held.
        allocate_fields(run.G_FIELDS, n, k);
        if (with_y) {
            allocate_fields(run.Y_FIELDS, n, k);
        } else {
            std::vector<double>().swap(run.Y_FIELDS);
        }
        TAKE_STATISTICS_ARRAYS(p.OUTPUT_OPTIONS, static_cast<std::int32_t>(n), with_y,
                               run.g_statistics, run.y_statistics, run.env.memory_available);
        // The threads first, so that building the covariance table takes
        // no more of them than the realizations will.
        const int wanted = std::max(run.threads, 1);
        run.threads = START_RUN_THREADS(wanted);
        run.generator = std::make_unique<FieldGenerator>(run.minstd);
        run.threads = run.generator->PREPARE(p, run.measurement_column(1), run.threads);
        omp_set_num_threads(run.threads);
    } catch (const std::bad_alloc&) {
        run.generator.reset();
        fileio::RAISE(fileio::INSUFFICIENT_MEMORY, 0, {},
                      "the memory gave out while the run took its arrays, before it changed any "
                      "file but the run log\nThe previous run's output files are kept.");
    }
}

void GENERATE_RUN_FIELDS(EngineRun& run) {
    fileio::RoutineScope scope("GENERATE_RUN_FIELDS", __FILE__);
    const InputParameters& p = run.input;

    // One second of wall-clock time before the realizations; being a pause,
    // it adds nothing to the CPU time that the run log reports.
    if (run.env.pause) run.env.pause(1.0);
    if (!run.generator) TAKE_RUN_MEMORY(run);

    // Every realization, 1 to NMC.
    const std::int64_t n = run.N > 0 ? run.N : 0;
    const MeasurementInputs measurements{run.measurement_column(1), run.measurement_column(5),
                                         run.measurement_column(4)};
    run.generator->GENERATE_FIELDS(1, p.NMC, p, measurements, static_cast<std::int32_t>(n), PROCESS_ID,
                                   run.G_FIELDS.data(), p.Y_SCHEME > 0 ? run.Y_FIELDS.data() : nullptr);
}

void WRITE_RUN_RESULTS(EngineRun& run, std::vector<double>& G_FIELDS,
                       std::vector<double>& Y_FIELDS) {
    fileio::RoutineScope scope("WRITE_RUN_RESULTS", __FILE__);
    const InputParameters& p = run.input;
    if (run.N < 0 || run.N > INT32_MAX) throw std::logic_error("cell count outside 32 bits");
    const auto n = static_cast<std::int32_t>(run.N);

    // The generation's records and working arrays are given back first.
    run.generator.reset();
    // The realization files are complete and closed before any statistic:
    // the statistics release the realizations as soon as their sums are taken.
    WRITE_REALIZATION_FILES(G_FIELDS, Y_FIELDS, n, p.NMC, p.OUTPUT_OPTIONS[3], p.Y_SCHEME,
                            run.alpha_tag);
    // Sums, release of the realizations, corrections, Grid.out and the
    // statistics files of G and Y.
    ENSEMBLE_STATISTICS(G_FIELDS, Y_FIELDS, run.g_statistics, run.y_statistics,
                        run.env.memory_available, n, p.NMC, p.NX,
                        p.NY, p.NZ, p.DX, p.DY, p.DZ, p.OUTPUT_OPTIONS, p.Y_SCHEME,
                        run.alpha_tag);
    // The end lines come last: a run log that has them tells of a run whose
    // every output is written.
    WRITE_RUN_END(run.env, run.cpu_start);
}

double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start) {
    fileio::RoutineScope scope("WRITE_RUN_END", __FILE__);
    const std::string date_text = env.date_text();
    const double cpu_now = env.cpu_seconds();
    const double minutes = (cpu_now - cpu_start) / 60.0;
    // Once "Normal Termination" may be written, no signal ends the run: the
    // log and the exit status say the same.
    fileio::BEGIN_NORMAL_END();
    WRITE_RUN_LOG_END(fileio::TEXT_UNIT(DEBUG_UNIT), fileio::CONSOLE(), minutes, date_text);
    return minutes;
}

int RUN_ENGINE(const EngineEnvironment& env) {
    return fileio::RUN_PROGRAM("vostik_engine", [&] {
        EngineRun run;
        run.env = env;
        return ENGINE_MAIN(run);
    });
}

}  // namespace vostik
