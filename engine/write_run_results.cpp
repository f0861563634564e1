#include "engine/write_run_results.h"

#include <cstdint>
#include <stdexcept>

#include "engine/ensemble_statistics.h"
#include "engine/realization_files.h"
#include "engine/run_end.h"
#include "fileio/routine_trace.h"

namespace vostik {

void WRITE_RUN_RESULTS(EngineRun& run, std::vector<double>& G_FIELDS,
                       std::vector<double>& Y_FIELDS) {
    fileio::RoutineScope scope("WRITE_RUN_RESULTS", __FILE__);
    const InputParameters& p = run.input;
    if (run.N < 0 || run.N > INT32_MAX) throw std::logic_error("cell count outside 32 bits");
    const auto n = static_cast<std::int32_t>(run.N);

    // 16. The realization files, complete and closed before any statistic.
    WRITE_REALIZATION_FILES(G_FIELDS, Y_FIELDS, n, p.NMC, p.OUTPUT_OPTIONS[3], p.Y_SCHEME,
                            run.alpha_tag);
    // 17. Sums, release of the realizations, corrections, Grid.out and the
    //     statistics files of G and Y.
    ENSEMBLE_STATISTICS(G_FIELDS, Y_FIELDS, n, p.NMC, p.NX, p.NY, p.NZ, p.DX, p.DY, p.DZ,
                        p.OUTPUT_OPTIONS, p.Y_SCHEME, run.alpha_tag);
    // 18-20. Date text, CPU time, end lines of the run log and the console.
    WRITE_RUN_END(run.env, run.cpu_start);
}

}  // namespace vostik
