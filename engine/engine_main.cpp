#include "engine/engine_main.h"

#include "engine/alpha_tag.h"
#include "engine/delete_old_outputs.h"
#include "fileio/float_mode.h"
#include "engine/generate_run_fields.h"
#include "engine/non_finite_report.h"
#include "engine/read_input.h"
#include "engine/read_measurements.h"
#include "engine/write_run_results.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

int ENGINE_MAIN(EngineRun& run) {
    fileio::RoutineScope scope("ENGINE_MAIN", __FILE__);
    InputParameters& p = run.input;

    // 1. Floating-point mode for the whole run.
    fileio::set_float_mode();
    // 2. CPU time at start.
    run.cpu_start = run.env.cpu_seconds();
    // 3. Input: read, refuse what cannot run (nothing touched yet), size
    //    estimates on the console, refusal of a run whose memory the machine
    //    cannot give or whose output name is a directory (nothing touched
    //    yet either), Debug.info with start stamp and echo.
    READ_INPUT(p, run.env.date_text, run.env.memory_available);
    // 4. Run seed: input seeds 0 and 1 both give 48271.
    run.run_seed = run.minstd.MINSTD_INTEGER(p.seed);
    // 6. The alpha tag of the Y file names (its conversion error, when it
    //    overflows, comes before anything of the measurement file).
    run.alpha_tag = ALPHA_TAG(p.alpha);
    // 7. The cell count (checked to fit 32 bits by READ_INPUT).
    run.N = p.cell_count();
    // 8. Measurement arrays: R = max(NB_MEAS, 1) rows; the error matrix of
    //    order NB_MEAS grows with it (no limit on the count).
    run.R = p.NB_MEAS > 1 ? p.NB_MEAS : 1;
    const std::int64_t nb = p.NB_MEAS > 0 ? p.NB_MEAS : 0;
    run.MEASUREMENT_COV.assign(static_cast<std::size_t>(nb * (nb + 1) / 2), 0.0);
    // 9. The measurement file, read and checked before anything is deleted,
    //    so that a mistake in it loses nothing.
    READ_MEASUREMENTS(MEASUREMENT_FILE_NAME, MEASUREMENT_ROW_WIDTH, run.R, run.MEASUREMENT_TABLE,
                      p.NB_MEAS);
    // 10. Error covariance of the measurements: the variances on the diagonal.
    PACKED_DIAGONAL(p.NB_MEAS, run.measurement_column(5), run.MEASUREMENT_COV.data());
    // 5. The previous run's outputs.
    DELETE_OLD_OUTPUTS(".");
    // 11. Every later draw of the minimal standard generator follows from here.
    run.minstd.MINSTD_SEED(run.run_seed);
    // 12. Console: the seed line and the "Generating" line.
    fileio::TextFile& console = fileio::CONSOLE();
    fileio::WRITE_TEXT(console).LITERAL("process ").INTEGER_FIELD(3, PROCESS_ID).LITERAL(": seed =").INTEGER_FIELD(20, run.run_seed);
    fileio::WRITE_TEXT(console).LITERAL("Generating ").INTEGER_FIELD(7, p.NMC).LITERAL(" random realizations");
    // 13 to 15. The one-second pause, G_FIELDS and Y_FIELDS, every realization.
    GENERATE_RUN_FIELDS(run);
    // Values that overflowed although the inputs were finite are announced,
    // not left to be found in the files.
    REPORT_NON_FINITE_REALIZATIONS(run.G_FIELDS, run.Y_FIELDS, p.Y_SCHEME > 0);

    // 16-20. Realization files, ensemble statistics with Grid.out and the
    //        statistics files, end lines of the run log and the console.
    WRITE_RUN_RESULTS(run, run.G_FIELDS, run.Y_FIELDS);
    // 21. The program's top level flushes and closes every file (Debug.info
    //     among them) and ends with status 0.
    return 0;
}

int RUN_ENGINE(const EngineEnvironment& env) {
    return fileio::RUN_PROGRAM("vostik_engine", [&] {
        EngineRun run;
        run.env = env;
        return ENGINE_MAIN(run);
    });
}

}  // namespace vostik
