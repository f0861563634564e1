#include "engine/engine_main.h"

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
#include "engine/run_log.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/float_mode.h"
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
    // Input: read, refuse what cannot run (nothing touched yet), size
    // estimates on the console, refusal of a run whose memory the machine
    // cannot give or whose output name is a directory (nothing touched yet
    // either), Debug.info with start stamp and echo.
    READ_INPUT(p, run.env.date_text, run.env.memory_available);
    // The run seed: input seeds 0 and 1 both give 48271.
    run.run_seed = run.minstd.MINSTD_INTEGER(p.seed);
    // The alpha tag of the Y file names is formed before the measurement file
    // is read, so that its conversion error, when it overflows, comes first.
    run.alpha_tag = ALPHA_TAG(p.alpha);
    // The cell count (checked to fit 32 bits by READ_INPUT).
    run.N = p.cell_count();
    // Measurement arrays: R = max(NB_MEAS, 1) rows; the error matrix of order
    // NB_MEAS grows with it (no limit on the count).
    run.R = p.NB_MEAS > 1 ? p.NB_MEAS : 1;
    const std::int64_t nb = p.NB_MEAS > 0 ? p.NB_MEAS : 0;
    run.MEASUREMENT_COV.assign(static_cast<std::size_t>(nb * (nb + 1) / 2), 0.0);
    // The measurement file is read and checked before anything is deleted,
    // so that a mistake in it loses nothing.
    READ_MEASUREMENTS(MEASUREMENT_FILE_NAME, MEASUREMENT_ROW_WIDTH, run.R, run.MEASUREMENT_TABLE,
                      p.NB_MEAS);
    // Error covariance of the measurements: the variances on the diagonal.
    PACKED_DIAGONAL(p.NB_MEAS, run.measurement_column(5), run.MEASUREMENT_COV.data());
    // The previous run's outputs are deleted only now that both inputs are
    // read and accepted: a refused run leaves them as they were.
    DELETE_OLD_OUTPUTS(".");
    // Every later draw of the minimal standard generator follows from here.
    run.minstd.MINSTD_SEED(run.run_seed);
    fileio::TextFile& console = fileio::CONSOLE();
    fileio::WRITE_TEXT(console).LITERAL("process ").INTEGER_FIELD(3, PROCESS_ID).LITERAL(": seed =").INTEGER_FIELD(20, run.run_seed);
    fileio::WRITE_TEXT(console).LITERAL("Generating ").INTEGER_FIELD(7, p.NMC).LITERAL(" random realizations");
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

void GENERATE_RUN_FIELDS(EngineRun& run) {
    fileio::RoutineScope scope("GENERATE_RUN_FIELDS", __FILE__);
    const InputParameters& p = run.input;

    // One second of wall-clock time before the realizations; being a pause,
    // it adds nothing to the CPU time that the run log reports.
    if (run.env.pause) run.env.pause(1.0);

    // G_FIELDS, then Y_FIELDS. Without a Y field (Y_SCHEME <= 0) no
    // output reads Y_FIELDS, so it is not held.
    const std::int64_t n = run.N > 0 ? run.N : 0;
    const std::int64_t k = p.NMC > 0 ? p.NMC : 0;
    const bool with_y = p.Y_SCHEME > 0;
    // The whole ensemble is asked for before the first realization: one that
    // the memory cannot hold ends here with "insufficient virtual memory",
    // not later through the system running out of pages.
    // (A byte count beyond 64 bits is left to the allocation, error 179.)
    const std::int64_t max_elements = std::numeric_limits<std::int64_t>::max() / 8;
    if (run.env.memory_available && n > 0 && k <= max_elements / n) {
        const std::int64_t per_array = n * k * 8;
        const std::int64_t available = run.env.memory_available();
        if (available >= 0 &&
            (per_array > available || (with_y && per_array > available - per_array)))
            fileio::RAISE(fileio::INSUFFICIENT_MEMORY);
    }
    allocate_fields(run.G_FIELDS, n, k);
    if (with_y) {
        allocate_fields(run.Y_FIELDS, n, k);
    } else {
        std::vector<double>().swap(run.Y_FIELDS);
    }

    // Every realization, 1 to NMC.
    FieldGenerator generator(run.minstd);
    const MeasurementInputs measurements{run.measurement_column(1), run.MEASUREMENT_COV.data(),
                                         run.measurement_column(4)};
    generator.GENERATE_FIELDS(1, p.NMC, p, measurements, static_cast<std::int32_t>(n), PROCESS_ID,
                              run.G_FIELDS.data(), with_y ? run.Y_FIELDS.data() : nullptr);
}

void WRITE_RUN_RESULTS(EngineRun& run, std::vector<double>& G_FIELDS,
                       std::vector<double>& Y_FIELDS) {
    fileio::RoutineScope scope("WRITE_RUN_RESULTS", __FILE__);
    const InputParameters& p = run.input;
    if (run.N < 0 || run.N > INT32_MAX) throw std::logic_error("cell count outside 32 bits");
    const auto n = static_cast<std::int32_t>(run.N);

    // The realization files are complete and closed before any statistic:
    // the statistics release the realizations as soon as their sums are taken.
    WRITE_REALIZATION_FILES(G_FIELDS, Y_FIELDS, n, p.NMC, p.OUTPUT_OPTIONS[3], p.Y_SCHEME,
                            run.alpha_tag);
    // Sums, release of the realizations, corrections, Grid.out and the
    // statistics files of G and Y.
    ENSEMBLE_STATISTICS(G_FIELDS, Y_FIELDS, n, p.NMC, p.NX, p.NY, p.NZ, p.DX, p.DY, p.DZ,
                        p.OUTPUT_OPTIONS, p.Y_SCHEME, run.alpha_tag);
    // The end lines come last: a run log that has them tells of a run whose
    // every output is written.
    WRITE_RUN_END(run.env, run.cpu_start);
}

double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start) {
    fileio::RoutineScope scope("WRITE_RUN_END", __FILE__);
    const std::string date_text = env.date_text();
    const double cpu_now = env.cpu_seconds();
    const double minutes = (cpu_now - cpu_start) / 60.0;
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
