// Reads a realization, computes both variograms and writes their files.
#include "frontend/run_variogram.h"

#include <stdexcept>

#include "frontend/read_g_fields.h"
#include "frontend/variogram_files.h"

namespace vostik {

// The order matters: lag classes are checked before reading, the statistics before summing pairs,
// and the experimental classes before the theoretical points. A failure in any step throws, and
// nothing is returned.
VariogramRun compute_variogram(const std::filesystem::path& dir, const VariogramGrid& g,
                               const VariogramModel& model, std::int32_t r,
                               const std::function<void(const VariogramStatistics&)>& on_read,
                               const std::function<void(double)>& progress) {
    // The lag classes first: a grid without them is refused before reading.
    lag_classes_of(g.NX, g.NY, g.NZ, g.DX, g.DY, g.DZ);
    // Throws GFieldsError when realization r cannot be read.
    const std::vector<double> values = read_g_fields(dir / G_FIELDS_FILE, g.NX, g.NY, g.NZ, r);

    VariogramRun run;
    run.statistics = variogram_statistics_of(values, theoretical_sill(model));
    // This runs before EXPERIMENTAL_VARIOGRAM, so a caller can show the statistics while the pairs
    // are still being summed.
    if (on_read) on_read(run.statistics);
    run.experimental = EXPERIMENTAL_VARIOGRAM(values, g.NX, g.NY, g.NZ, g.DX, g.DY, g.DZ, progress);
    // The theoretical distances come from the experimental class distances, so both curves depend
    // on the same lag classes.
    run.D_TH = theoretical_distances(run.experimental.classes.D);
    // COMP_COVA fills V_TH and COVA through its output parameters.
    COMP_COVA(model, run.D_TH, run.V_TH, run.COVA);
    return run;
}

VariogramRun run_variogram(const std::filesystem::path& dir, const VariogramGrid& g,
                            const VariogramModel& model, std::int32_t r,
                            const std::string& file_name,
                            const std::function<void(const VariogramStatistics&)>& on_read,
                            const std::function<void(double)>& progress) {
    // Exceptions from reading or from the lag classes pass through here before any file name is
    // set or any file is written.
    VariogramRun run = compute_variogram(dir, g, model, r, on_read, progress);

    run.exp_file = dir / (file_name + ".Exp_Vg");
    run.theo_file = dir / (file_name + ".Theo_Vg");
    // If the .Exp_Vg write throws, the .Theo_Vg write is skipped. Only the first reason is kept,
    // and the computed results are still returned.
    try {
        write_text_file(run.exp_file, exp_vg_text(run.experimental));
        write_text_file(run.theo_file, theo_vg_text(run.D_TH, run.V_TH, run.COVA));
    } catch (const std::runtime_error& e) {
        run.write_error = e.what();
    }
    return run;
}

}  // namespace vostik
