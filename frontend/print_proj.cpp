// "Print": figure files of the map of realization 1 (page 1) and of the last
// variogram plot (page 2), as PDF, TIFF or PNG under the kit's numbered names.
#include <algorithm>
#include <new>
#include <string>

#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/map_layer.h"
#include "frontend/plot_pages.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/run_on_disk.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

void output_device(int choice) {
    static const char* const keywords[] = {"PDF", "TIFF", "PNG"};
    kit::metafl(keywords[std::clamp(choice, 1, 3) - 1]);
    kit::scrmod("REVERS");
}

}  // namespace

void PRINT_PROJ() {
    const std::int32_t nx = MYGLOB::NX, ny = MYGLOB::NY, nz = MYGLOB::NZ;
    const float dx = MYGLOB::DX, dy = MYGLOB::DY;

    // The realizations on disk must be this project's.
    if (const std::string other = run_on_disk_mismatch(project_from_shared()); !other.empty()) {
        kit::show_warning(other + "\nFigure not printed.");
        return;
    }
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

    int choice = 1;
    if (!kit::dwglis("File format", " PDF | TIFF | PNG  ", choice)) return;  // Cancel: no file
    if (choice < 1 || choice > 3) choice = 1;

    // Page 1: the map.
    output_device(choice);
    start_plot_page(distribution_title(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME));
    if (nz > 1) kit::titlin("Layer z = 1 of " + std::to_string(nz), 2);
    map_shades(map, nx, ny, dx, dy, 16, "");
    kit::endgrf();
    const bool map_written = kit::disfin();
    const std::string map_file = kit::plot_file();

    if (!MYDATA::VARIO_COMPUTED) {
        if (map_written)
            kit::dwgmsg("Variog. not printed");
        else
            kit::show_warning("Map not printed: its figure file could not be written (see the console). "
                              "Variog. not printed");
        return;
    }

    // Page 2: the variogram plot of the last computation.
    output_device(choice);
    start_plot_page(model_title(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME));
    variogram_curves(0.5f * std::min((static_cast<float>(nx) - 0.5f) * dx, (static_cast<float>(ny) - 0.5f) * dy));
    kit::endgrf();
    kit::color("WHITE");
    const bool vario_written = kit::disfin();

    if (map_written && vario_written) {
        kit::dwgmsg("Figure printed");
    } else if (map_written) {
        kit::show_warning("Figure not printed completely: the map went to " + map_file +
                    ", the variogram plot could not be written (see the console).");
    } else if (vario_written) {
        kit::show_warning("Figure not printed completely: the map could not be written (see the "
                          "console), the variogram plot went to " + kit::plot_file() + ".");
    } else {
        kit::show_warning("Figure not printed: its files could not be written (see the console).");
    }
}

}  // namespace vostik
