// "VarioG" and the variogram computation behind it and behind "Next Vario".
#include <stdexcept>
#include <string>

#include "frontend/console_lines.h"
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/run_variogram.h"
#include "frontend/shared_state.h"
#include "frontend/variogram_files.h"

namespace vostik {

// The counter is reset to 1 before the computation, and COVARIANCE itself never changes it.
void PLOT_COVARIANCE() {
    MYDATA::MAP_MODE = false;
    MYDATA::VARIO_MODE = true;
    MYDATA::VARIO_COUNTER = 1;
    COVARIANCE();
}

void COVARIANCE() {
    if (!MYDATA::GENERATOR_HAS_RUN) {
        kit::dwgmsg("Run generator first !!");
        return;
    }

    const VARIOGRAM_GRID grid{MYGLOB::NX, MYGLOB::NY, MYGLOB::NZ,
                              MYGLOB::DX, MYGLOB::DY, MYGLOB::DZ};
    // SILL[0] goes to SILL_1, which the TPV models read, and SILL[1] goes to SILL_2, which models
    // 1 to 5 read.
    VARIOGRAM_MODEL model;
    model.COV_TYPE = MYGLOB::COV_TYPE;
    model.SILL_1 = MYGLOB::SILL[0];
    model.SILL_2 = MYGLOB::SILL[1];
    model.NUGGET = MYGLOB::NUGGET;
    model.a1 = MYGLOB::a1;
    model.MATERN_SHAPE = MYGLOB::MATERN_SHAPE;
    model.LOWER_CUT = MYGLOB::LOWER_CUT;
    model.UPPER_CUT = MYGLOB::UPPER_CUT;
    model.HURST = MYGLOB::HURST;
    const std::string file_name = SHARED_PROJECT_NAME();

    // Once the realization is read: its statistics on the console, then the
    // progress bar of the pair sums (range 0 to N, as many steps as cells/100).
    int bar = 0;
    // The cell count is multiplied in double, so a large grid such as 2000^3, which is past the
    // int32 range, does not overflow before it becomes a float.
    const float n_cells = static_cast<float>(static_cast<double>(grid.NX) * grid.NY * grid.NZ);
    const auto on_read = [&](const VARIOGRAM_STATISTICS& st) {
        PRINT_CONSOLE_LINES(VARIOGRAM_STATISTICS_LINES(st));
        kit::swgwin(350, 70, 75, 90);
        const int box = kit::wgbas(MYDATA::WINDOW_IDS.MAIN_FORM, "VERT");
        kit::swgclr(0.0f, 0.0f, 1.0f, "PBAR");
        bar = kit::wgpbar(box, 0.0f, n_cells, n_cells / 100.0f);
    };
    const auto progress = [&](double fraction) {
        // bar stays 0 until on_read has made the progress bar, so any progress reported before
        // that is dropped.
        if (bar > 0) kit::swgval(bar, static_cast<float>(fraction * static_cast<double>(n_cells)));
    };

    VARIOGRAM_RUN run;
    try {
        // Only GFieldsError and invalid_argument are caught here; either one returns before
        // VARIO_COMPUTED is set, and any other exception propagates.
        run = RUN_VARIOGRAM(".", grid, model, MYDATA::VARIO_COUNTER, file_name, on_read, progress);
    } catch (const GFieldsError& e) {
        kit::dwgmsg(std::string(e.what()) + "\nNo variogram computed.");
        return;
    } catch (const std::invalid_argument& e) {
        kit::dwgmsg(std::string("No variogram: ") + e.what() + ".");
        return;
    }

    MYDATA::VARIO_COMPUTED = true;
    PRINT_CONSOLE_TEXT(EXP_VG_HEADER);
    // A write error is shown, but the variogram is still stored and plotted.
    if (!run.write_error.empty()) kit::dwgmsg(run.write_error);

    const EXPERIMENTAL_VARIOGRAM_RESULT& e = run.experimental;
    MYDATA::NB_LAG = e.classes.NB_LAG;
    // The class distances and semivariances are copied from double to float into the shared plot
    // arrays.
    MYDATA::DIST.assign(e.V_LAG.size(), 0.0f);
    MYDATA::V.assign(e.V_EXP.size(), 0.0f);
    for (std::size_t k = 0; k < e.V_LAG.size(); ++k) {
        MYDATA::DIST[k] = static_cast<float>(e.V_LAG[k]);
        MYDATA::V[k] = static_cast<float>(e.V_EXP[k]);
    }
    MYDATA::NB_THEO = static_cast<std::int32_t>(run.D_TH.size());
    MYDATA::D_TH = run.D_TH;
    MYDATA::V_TH = run.V_TH;
    PLOT2D();
}

}  // namespace vostik
