// The screen plot: the shaded map of realization MAP_COUNTER or the variogram
// plot of the last computation, then the three plot buttons.
#include <algorithm>
#include <new>
#include <string>

#include "fileio/text_file.h"
#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/map_layer.h"
#include "frontend/plot_pages.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/run_in_view.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

void add_plot_buttons() {
    const int form = MYDATA::WINDOW_IDS.MAIN_FORM;
    kit::swgclr(0.0f, 0.8f, 0.0f, "FORE");
    kit::swgsiz(80, 30);
    kit::swgpos(1070, 10);
    kit::swgcbk(kit::wgpbut(form, "Print"), PRINT_PROJ);
    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::swgsiz(80, 30);
    kit::swgpos(1070, 55);
    kit::swgcbk(kit::wgpbut(form, "Next Vario"), CHANGE_COVPLOT);
    kit::swgsiz(80, 30);
    kit::swgpos(1070, 100);
    kit::swgcbk(kit::wgpbut(form, "Next Map"), CHANGE_PLOT);
}

}  // namespace

void PLOT2D() {
    // Only the realizations of this project's last run, which succeeded.
    if (!may_read_realizations(MYDATA::MAP_MODE ? "No map drawn." : "No plot drawn.")) return;
    const std::int32_t nx = MYGLOB::NX, ny = MYGLOB::NY, nz = MYGLOB::NZ;
    const float dx = MYGLOB::DX, dy = MYGLOB::DY;

    MapLayer map;
    if (MYDATA::MAP_MODE) {
        try {
            map = read_map_layer(nx, ny, nz, dx, dy, MYDATA::MAP_COUNTER);
        } catch (const GFieldsError& e) {
            kit::show_warning(std::string(e.what()) + "\nNo map drawn.");
            return;
        } catch (const std::bad_alloc&) {
            kit::show_warning("Not enough memory for the map of " + std::to_string(nx) + " x " + std::to_string(ny) +
                              " cells: free some memory, or choose a smaller grid.\nNo map drawn.");
            return;
        }
        screen_levels(map);
    }

    kit::metafl("cons");
    start_plot_page(model_title(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME));

    if (MYDATA::MAP_MODE) {
        kit::titlin(simulation_title(MYDATA::MAP_COUNTER, nz, true), 2);
        map_shades(map, nx, ny, dx, dy, 15, "Arial Bold");
    }

    if (MYDATA::VARIO_MODE) {
        kit::titlin(simulation_title(MYDATA::VARIO_COUNTER, nz, false), 2);
        variogram_curves(0.5f * std::min(static_cast<float>(nx) * dx, static_cast<float>(ny) * dy));
        kit::color("WHITE");
        static std::string legend_buffer;
        kit::legini(legend_buffer, 2, 13);
        kit::legtit("LEGEND");
        kit::leglin(legend_buffer, "Theo. variog.", 1);
        kit::leglin(legend_buffer, "Exp. variog. ", 2);
        kit::legend(legend_buffer, 6);
    }

    // Without a mode no axis system was opened: endgrf then only gets the
    // kit's level warning, and disfin shows the cleared area.
    kit::endgrf();
    kit::disfin();

    add_plot_buttons();
    fileio::FREE_FORMAT_LINE().text("end routine Plot2D").logical(MYDATA::VARIO_MODE).logical(MYDATA::MAP_MODE);
}

}  // namespace vostik
