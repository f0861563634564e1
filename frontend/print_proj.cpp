// "Print": figure files of the map of realization 1 (page 1) and of a
// variogram plot (page 2), as PDF, TIFF or PNG under the kit's numbered names.
// Both pages come from the run on disk: page 2 is the last variogram plot
// when it was computed from that run, else the variogram of realization 1
// computed anew from it. Each page says which realization it shows, and the
// closing message names the files written.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "frontend/generator_outcome.h"
#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/map_layer.h"
#include "frontend/plot_pages.h"
#include "frontend/plot_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/run_in_view.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

void output_device(int choice) {
    static const char* const keywords[] = {"PDF", "TIFF", "PNG"};
    kit::metafl(keywords[std::clamp(choice, 1, 3) - 1]);
    kit::scrmod("REVERS");
}

// The variogram of page 2 and the realization it is of.
struct PrintedVariogram {
    std::vector<float> D_TH, V_TH, DIST, V;
    std::int32_t NB_THEO = 0, NB_LAG = 0;
    std::int32_t realization = 0;
    bool computed_anew = false;
};

// The variogram of realization `r` of the run on disk, computed as "VarioG"
// computes it, without its files; nothing when it cannot be (the user was
// told why).
std::optional<PrintedVariogram> variogram_from_disk(std::int32_t r) {
    const std::optional<VariogramRun> computed = variogram_or_warning(r, "Figure not printed.", [r] {
        return compute_variogram(".", shared_variogram_grid(), shared_variogram_model(), r);
    });
    if (!computed) return std::nullopt;
    const VariogramRun& run = *computed;
    PrintedVariogram p;
    p.realization = r;
    p.computed_anew = true;
    p.D_TH = run.D_TH;
    p.V_TH = run.V_TH;
    p.NB_THEO = static_cast<std::int32_t>(run.D_TH.size());
    p.NB_LAG = run.experimental.classes.NB_LAG;
    plotted_points(run.experimental, p.DIST, p.V);
    return p;
}

}  // namespace

void PRINT_PROJ() {
    const std::int32_t nx = MYGLOB::NX, ny = MYGLOB::NY, nz = MYGLOB::NZ;
    const float dx = MYGLOB::DX, dy = MYGLOB::DY;

    // Only the realizations of this project's last run, which succeeded.
    if (!may_read_realizations("Figure not printed.")) return;
    MapLayer map;
    try {
        map = read_map_layer(nx, ny, nz, dx, dy, 1);
    } catch (const GFieldsError& e) {
        kit::show_warning(std::string(e.what()) + "\nFigure not printed.");
        return;
    } catch (const std::bad_alloc&) {
        kit::show_warning("Not enough memory for the map of " + std::to_string(nx) + " x " + std::to_string(ny) +
                          " cells: free some memory, or choose a smaller grid.\nFigure not printed.");
        return;
    }
    print_levels(map);

    // Page 2: the last variogram plot when it is of the run on disk; after a
    // variogram of an earlier run, that of realization 1 of this one.
    PrintedVariogram vario;
    if (MYDATA::VARIO_COMPUTED) {
        if (MYDATA::VARIO_RUN == last_successful_run()->number) {
            vario.D_TH = MYDATA::D_TH;
            vario.V_TH = MYDATA::V_TH;
            vario.NB_THEO = MYDATA::NB_THEO;
            vario.DIST = MYDATA::DIST;
            vario.V = MYDATA::V;
            vario.NB_LAG = MYDATA::NB_LAG;
            vario.realization = MYDATA::VARIO_REALIZATION;
        } else {
            std::optional<PrintedVariogram> anew = variogram_from_disk(1);
            if (!anew) return;
            vario = std::move(*anew);
        }
    }

    int choice = 1;
    if (!kit::dwglis("File format", " PDF | TIFF | PNG  ", choice)) return;  // Cancel: no file
    if (choice < 1 || choice > 3) choice = 1;

    // Page 1: the map.
    output_device(choice);
    start_plot_page(distribution_title(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME));
    kit::titlin(simulation_title(1, nz, true), 2);
    map_shades(map, nx, ny, dx, dy, 16, "");
    kit::endgrf();
    const bool map_written = kit::disfin();
    const std::string map_file = kit::plot_file();
    const std::string map_page = map_file + " (map of realization 1)";

    if (!MYDATA::VARIO_COMPUTED) {
        if (map_written)
            kit::dwgmsg("Figure printed: " + map_page + ".\nVariog. not printed: no variogram has been computed.");
        else
            kit::show_warning("Map not printed: its figure file could not be written (see the console). "
                              "Variog. not printed");
        return;
    }

    // Page 2: the variogram plot.
    output_device(choice);
    start_plot_page(model_title(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME));
    kit::titlin(simulation_title(vario.realization, nz, false), 2);
    variogram_curves(0.5f * std::min((static_cast<float>(nx) - 0.5f) * dx, (static_cast<float>(ny) - 0.5f) * dy),
                     VariogramCurves{vario.D_TH, vario.V_TH, vario.NB_THEO, vario.DIST, vario.V, vario.NB_LAG});
    kit::endgrf();
    kit::color("WHITE");
    const bool vario_written = kit::disfin();
    const std::string vario_page =
        kit::plot_file() + " (variogram of realization " + std::to_string(vario.realization) +
        (vario.computed_anew ? ", computed for this print: the last variogram plot was of an earlier run)" : ")");

    if (map_written && vario_written) {
        kit::dwgmsg("Figure printed: " + map_page + " and " + vario_page + ".");
    } else if (map_written) {
        kit::show_warning("Figure not printed completely: the map went to " + map_page +
                          ", the variogram plot could not be written (see the console).");
    } else if (vario_written) {
        kit::show_warning("Figure not printed completely: the map could not be written (see the console), the "
                          "variogram plot went to " + vario_page + ".");
    } else {
        kit::show_warning("Figure not printed: its files could not be written (see the console).");
    }
}

}  // namespace vostik
