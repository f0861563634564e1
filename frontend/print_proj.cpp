// "Print": figure files of the map of realization 1 (page 1) and of the last
// variogram plot (page 2), as PDF, TIFF or PNG under the kit's numbered names.
#include <algorithm>
#include <string>

#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/map_layer.h"
#include "frontend/plot_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

float largest(const std::vector<float>& v) {
    float m = 0.0f;
    bool any = false;
    for (float x : v) {
        if (!any || x > m) m = x;
        any = true;
    }
    return m;
}

void axis_system(float xa, float xe, float ya, float ye) {
    float ax, bx, fx, sx, ay, by, fy, sy;
    int ndx, ndy;
    kit::gaxpar(xa, xe, "EXTEND", "X", ax, bx, fx, sx, ndx);
    kit::gaxpar(ya, ye, "EXTEND", "Y", ay, by, fy, sy, ndy);
    kit::labdig(ndx, "X");
    kit::labdig(ndy, "Y");
    kit::graf(ax, bx, fx, sx, ay, by, fy, sy);
    kit::title();
}

void output_device(int choice) {
    static const char* const keywords[] = {"PDF", "TIFF", "PNG"};
    kit::metafl(keywords[std::clamp(choice, 1, 3) - 1]);
    kit::scrmod("REVERS");
}

}  // namespace

void PRINT_PROJ() {
    const std::int32_t nx = MYGLOB::NX, ny = MYGLOB::NY, nz = MYGLOB::NZ;
    const float dx = MYGLOB::DX, dy = MYGLOB::DY;

    MAP_LAYER map;
    try {
        map = READ_MAP_LAYER(nx, ny, nz, dx, dy, 1);
    } catch (const G_FIELDS_ERROR& e) {
        kit::dwgmsg(std::string(e.what()) + "\nFigure not printed.");
        return;
    }
    PRINT_LEVELS(map);

    int choice = 1;
    kit::dwglis("File format", " PDF | TIFF | PNG  ", choice);
    if (choice < 1 || choice > 3) choice = 1;

    // Page 1: the map.
    output_device(choice);
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    const std::string title = DISTRIBUTION_TITLE(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME);
    if (!title.empty()) kit::titlin(title, 3);
    if (nz > 1) kit::titlin("Layer z = 1 of " + std::to_string(nz), 2);
    kit::hname(60);
    kit::name("Size", "X");
    kit::name("Size", "Y");
    axis_system(0.5f * dx, (static_cast<float>(nx) - 0.5f) * dx, 0.5f * dy,
                (static_cast<float>(ny) - 0.5f) * dy);
    kit::conshd(map.X.data(), nx, map.Y.data(), ny, map.VAL.data(), map.ZLV.data(), 16);
    const int px = kit::nxposn(1.05f * (static_cast<float>(nx) - 0.5f) * dx);
    const int py = kit::nyposn(0.0f);
    kit::height(35);
    kit::zaxis(map.ZLV[0], map.ZLV[14], map.ZLV[0], map.STEP, 800, "", 0, 0, px, py);
    kit::endgrf();
    const bool map_written = kit::disfin();
    const std::string map_file = kit::plot_file();

    if (!MYDATA::VARIO_COMPUTED) {
        kit::dwgmsg(map_written ? "Variog. not printed"
                                : "Map not printed: its figure file could not be written "
                                  "(see the console). Variog. not printed");
        return;
    }

    // Page 2: the variogram plot of the last computation.
    output_device(choice);
    const float xe = 0.5f * std::min((static_cast<float>(nx) - 0.5f) * dx,
                                     (static_cast<float>(ny) - 0.5f) * dy);
    const float ye = 1.1f * std::max(largest(MYDATA::V), largest(MYDATA::V_TH));
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    const std::string vtitle = MODEL_TITLE(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME);
    if (!vtitle.empty()) kit::titlin(vtitle, 3);
    kit::hname(60);
    kit::name("Distance", "X");
    kit::name("Gamma", "Y");
    axis_system(0.0f, xe, 0.0f, ye);
    const int n_theo = std::min<int>(MYDATA::NB_THEO, static_cast<int>(MYDATA::D_TH.size()));
    const int n_lag = std::min<int>(MYDATA::NB_LAG, static_cast<int>(MYDATA::DIST.size()));
    kit::color("RED");
    kit::curve(MYDATA::D_TH.data(), MYDATA::V_TH.data(), n_theo);
    kit::color("BLUE");
    kit::incmrk(-1);
    kit::marker(6);
    kit::curve(MYDATA::DIST.data(), MYDATA::V.data(), n_lag);
    kit::endgrf();
    kit::color("WHITE");
    const bool vario_written = kit::disfin();

    if (map_written && vario_written) {
        kit::dwgmsg("Figure printed");
    } else if (map_written) {
        kit::dwgmsg("Figure not printed completely: the map went to " + map_file +
                    ", the variogram plot could not be written (see the console).");
    } else if (vario_written) {
        kit::dwgmsg("Figure not printed completely: the map could not be written (see the "
                    "console), the variogram plot went to " + kit::plot_file() + ".");
    } else {
        kit::dwgmsg("Figure not printed: its files could not be written (see the console).");
    }
}

}  // namespace vostik
