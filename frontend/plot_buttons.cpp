// The plot buttons: "VarioG" and "2D Map" on the form, "Next Vario" and
// "Next Map" beside a plot, and the variogram computation behind the two
// variogram buttons. The map and the variogram buttons are twins: the first
// shows realization 1, the next one realization after realization up to NMC.
#include <new>
#include <stdexcept>
#include <string>

#include "fileio/float_mode.h"
#include "frontend/console_lines.h"
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/generator_outcome.h"
#include "frontend/run_in_view.h"
#include "frontend/run_variogram.h"
#include "frontend/shared_state.h"
#include "frontend/variogram_files.h"

namespace vostik {

namespace {

// "2D Map" and "VarioG": the plot of realization 1 in `mode`, the other mode
// off.
void first_realization(bool& mode, bool& other_mode, std::int32_t& counter, void (*plot)()) {
    mode = true;
    other_mode = false;
    counter = 1;
    plot();
}

// "Next Map" and "Next Vario": the plot of the next realization; past the
// last one, the message `past_last`, the count back to 1 and the mode off.
void next_realization(bool& mode, std::int32_t& counter, const char* past_last, void (*plot)()) {
    if (counter >= MYGLOB::NMC) {  // the next one would be past NMC
        kit::dwgmsg(past_last);
        counter = 1;
        mode = false;
        return;
    }
    ++counter;
    plot();
}

}  // namespace

VariogramGrid shared_variogram_grid() {
    return VariogramGrid{MYGLOB::NX, MYGLOB::NY, MYGLOB::NZ, MYGLOB::DX, MYGLOB::DY, MYGLOB::DZ};
}

VariogramModel shared_variogram_model() {
    VariogramModel model;
    model.COV_TYPE = MYGLOB::COV_TYPE;
    model.SILL_1 = MYGLOB::SILL[0];
    model.SILL_2 = MYGLOB::SILL[1];
    model.NUGGET = MYGLOB::NUGGET;
    model.a1 = MYGLOB::a1;
    model.MATERN_SHAPE = MYGLOB::MATERN_SHAPE;
    model.LOWER_CUT = MYGLOB::LOWER_CUT;
    model.UPPER_CUT = MYGLOB::UPPER_CUT;
    model.HURST = MYGLOB::HURST;
    return model;
}

std::optional<VariogramRun> variogram_or_warning(std::int32_t r, const std::string& not_done,
                                                 const std::function<VariogramRun()>& compute) {
    try {
        return compute();
    } catch (const GFieldsError& e) {
        kit::show_warning(std::string(e.what()) + "\n" + not_done);
    } catch (const std::invalid_argument& e) {
        kit::show_warning(std::string("No variogram: ") + e.what() + "." +
                          (not_done == "No variogram computed." ? "" : "\n" + not_done));
    } catch (const std::bad_alloc&) {
        kit::show_warning("Not enough memory for the variogram of realization " + std::to_string(r) + " of " +
                          std::to_string(MYGLOB::NX) + " x " + std::to_string(MYGLOB::NY) + " x " +
                          std::to_string(MYGLOB::NZ) + " cells: free some memory, or choose a smaller grid.\n" +
                          not_done);
    }
    return std::nullopt;
}

void plotted_points(const ExperimentalVariogramResult& e, std::vector<float>& DIST, std::vector<float>& V) {
    DIST.resize(e.V_LAG.size());
    V.resize(e.V_EXP.size());
    for (std::size_t k = 0; k < e.V_LAG.size(); ++k) {
        DIST[k] = fileio::narrow_to_float(e.V_LAG[k]);
        V[k] = fileio::narrow_to_float(e.V_EXP[k]);
    }
}

void MAP_PLOT() { first_realization(MYDATA::MAP_MODE, MYDATA::VARIO_MODE, MYDATA::MAP_COUNTER, PLOT2D); }

void PLOT_COVARIANCE() {
    first_realization(MYDATA::VARIO_MODE, MYDATA::MAP_MODE, MYDATA::VARIO_COUNTER, COVARIANCE);
}

void CHANGE_PLOT() {
    next_realization(MYDATA::MAP_MODE, MYDATA::MAP_COUNTER, "Exceed the number of simulations. ", PLOT2D);
}

void CHANGE_COVPLOT() {
    next_realization(MYDATA::VARIO_MODE, MYDATA::VARIO_COUNTER, "Exceed the number of variograms. ", COVARIANCE);
}

void COVARIANCE() {
    // Only the realizations of this project's last run, which succeeded.
    if (!may_read_realizations("No variogram computed.")) return;

    const VariogramGrid grid = shared_variogram_grid();
    const VariogramModel model = shared_variogram_model();
    const std::string file_name = shared_project_name();

    // Once the realization is read: its statistics on the console, then the
    // progress bar of the pair sums (range 0 to N, as many steps as cells/100).
    int bar = 0;
    const float n_cells = static_cast<float>(static_cast<double>(grid.NX) * grid.NY * grid.NZ);
    const auto on_read = [&](const VariogramStatistics& st) {
        print_console_lines(variogram_statistics_lines(st));
        kit::swgwin(350, 70, 75, 90);
        const int box = kit::wgbas(MYDATA::WINDOW_IDS.MAIN_FORM, "VERT");
        kit::swgclr(0.0f, 0.0f, 1.0f, "PBAR");
        bar = kit::wgpbar(box, 0.0f, n_cells, n_cells / 100.0f);
    };
    const auto progress = [&](double fraction) {
        if (bar > 0) kit::swgval(bar, static_cast<float>(fraction * static_cast<double>(n_cells)));
    };

    const std::optional<VariogramRun> computed =
        variogram_or_warning(MYDATA::VARIO_COUNTER, "No variogram computed.", [&] {
            return run_variogram(".", grid, model, MYDATA::VARIO_COUNTER, file_name, on_read, progress);
        });
    if (!computed) return;
    const VariogramRun& run = *computed;

    MYDATA::VARIO_COMPUTED = true;
    MYDATA::VARIO_REALIZATION = MYDATA::VARIO_COUNTER;
    MYDATA::VARIO_RUN = last_successful_run()->number;
    print_console_text(EXP_VG_HEADER);
    if (!run.write_error.empty()) kit::show_warning(run.write_error);

    const ExperimentalVariogramResult& e = run.experimental;
    MYDATA::NB_LAG = e.classes.NB_LAG;
    plotted_points(e, MYDATA::DIST, MYDATA::V);
    MYDATA::NB_THEO = static_cast<std::int32_t>(run.D_TH.size());
    MYDATA::D_TH = run.D_TH;
    MYDATA::V_TH = run.V_TH;
    PLOT2D();
}

}  // namespace vostik
