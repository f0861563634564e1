#include "engine/engine_main.h"

#include "engine/alpha_tag.h"
#include "engine/delete_old_outputs.h"
#include "engine/float_mode.h"
#include "engine/read_input.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

int ENGINE_MAIN(EngineRun& run) {
    fileio::RoutineScope scope("ENGINE_MAIN", __FILE__);
    InputParameters& p = run.input;

    // 1. Floating-point mode for the whole run.
    SET_FLOAT_MODE();
    // 2. CPU time at start.
    run.cpu_start = run.env.cpu_seconds();
    // 3. Input: read, refuse what cannot run (nothing touched yet).
    READ_INPUT_FILE(p);
    VALIDATE_INPUT(p);
    // 4. Run seed: input seeds 0 and 1 both give 48271.
    run.run_seed = run.minstd.MINSTD_INTEGER(p.seed);
    // 5. The previous run's outputs.
    DELETE_OLD_OUTPUTS(".");
    // 6. The alpha tag of the Y file names.
    run.alpha_tag = ALPHA_TAG(p.alpha);
    // 7. The cell count (checked to fit 32 bits by VALIDATE_INPUT).
    run.N = p.cell_count();

    // Steps 13 to 21 (pause, realization arrays, GENERATE_FIELDS, realization
    // and statistics files, end lines) follow here.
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
