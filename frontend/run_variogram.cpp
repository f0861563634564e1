// Reads a realization, computes both variograms and writes their files.
#include "frontend/run_variogram.h"

#include <stdexcept>

#include "frontend/read_g_fields.h"
#include "frontend/variogram_files.h"

namespace vostik {

VARIOGRAM_RUN RUN_VARIOGRAM(const std::filesystem::path& dir, const VARIOGRAM_GRID& g,
                            const VARIOGRAM_MODEL& model, std::int32_t r,
                            const std::string& file_name,
                            const std::function<void(const VARIOGRAM_STATISTICS&)>& on_read,
                            const std::function<void(double)>& progress) {
    // The lag classes first: a grid without them is refused before reading.
    LAG_CLASSES_OF(g.NX, g.NY, g.NZ, g.DX, g.DY, g.DZ);
    const std::vector<double> values = READ_G_FIELDS(dir / G_FIELDS_FILE, g.NX, g.NY, g.NZ, r);

    VARIOGRAM_RUN run;
    run.statistics = VARIOGRAM_STATISTICS_OF(values, THEORETICAL_SILL(model));
    if (on_read) on_read(run.statistics);
    run.experimental = EXPERIMENTAL_VARIOGRAM(values, g.NX, g.NY, g.NZ, g.DX, g.DY, g.DZ, progress);
    run.D_TH = THEORETICAL_DISTANCES(run.experimental.classes.D);
    COMP_COVA(model, run.D_TH, run.V_TH, run.COVA);

    run.exp_file = dir / (file_name + ".Exp_Vg");
    run.theo_file = dir / (file_name + ".Theo_Vg");
    try {
        WRITE_TEXT_FILE(run.exp_file, EXP_VG_TEXT(run.experimental));
        WRITE_TEXT_FILE(run.theo_file, THEO_VG_TEXT(run.D_TH, run.V_TH, run.COVA));
    } catch (const std::runtime_error& e) {
        run.write_error = e.what();
    }
    return run;
}

}  // namespace vostik
