// The screen plot: the shaded map of realization MAP_COUNTER or the variogram
// plot of the last computation, then the three plot buttons.
#include <algorithm>
#include <cstdio>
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

// gaxpar for both axes, the label digits, graf and the title.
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
    if (!MYDATA::GENERATOR_HAS_RUN) {
        kit::dwgmsg("Run generator first !!");
        return;
    }
    const std::int32_t nx = MYGLOB::NX, ny = MYGLOB::NY, nz = MYGLOB::NZ;
    const float dx = MYGLOB::DX, dy = MYGLOB::DY;

    MAP_LAYER map;
    if (MYDATA::MAP_MODE) {
        try {
            map = READ_MAP_LAYER(nx, ny, nz, dx, dy, MYDATA::MAP_COUNTER);
        } catch (const G_FIELDS_ERROR& e) {
            kit::dwgmsg(std::string(e.what()) + "\nNo map drawn.");
            return;
        }
        SCREEN_LEVELS(map);
    }

    kit::metafl("cons");
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    const std::string model_title = MODEL_TITLE(MYGLOB::COV_TYPE, MYGLOB::Y_SCHEME);
    if (!model_title.empty()) kit::titlin(model_title, 3);
    kit::hname(60);

    if (MYDATA::MAP_MODE) {
        kit::titlin(SIMULATION_TITLE(MYDATA::MAP_COUNTER, nz, true), 2);
        kit::name("Size", "X");
        kit::name("Size", "Y");
        axis_system(0.5f * dx, (static_cast<float>(nx) - 0.5f) * dx, 0.5f * dy,
                    (static_cast<float>(ny) - 0.5f) * dy);
        kit::conshd(map.X.data(), nx, map.Y.data(), ny, map.VAL.data(), map.ZLV.data(), 15);
        const int px = kit::nxposn(1.05f * (static_cast<float>(nx) - 0.5f) * dx);
        const int py = kit::nyposn(0.0f);
        kit::winfnt("Arial Bold");
        kit::height(35);
        kit::zaxis(map.ZLV[0], map.ZLV[14], map.ZLV[0], map.STEP, 800, "", 0, 0, px, py);
    }

    if (MYDATA::VARIO_MODE) {
        kit::titlin(SIMULATION_TITLE(MYDATA::VARIO_COUNTER, nz, false), 2);
        const float xe = 0.5f * std::min(static_cast<float>(nx) * dx, static_cast<float>(ny) * dy);
        const float ye = 1.1f * std::max(largest(MYDATA::V), largest(MYDATA::V_TH));
        kit::name("Distance", "X");
        kit::name("Gamma", "Y");
        axis_system(0.0f, xe, 0.0f, ye);
        const int n_theo = std::min<int>(MYDATA::NB_THEO, static_cast<int>(MYDATA::D_TH.size()));
        const int n_lag = std::min<int>(MYDATA::NB_LAG, static_cast<int>(MYDATA::DIST.size()));
        kit::color("RED");
        kit::incmrk(0);
        kit::curve(MYDATA::D_TH.data(), MYDATA::V_TH.data(), n_theo);
        kit::color("BLUE");
        kit::incmrk(-1);
        kit::marker(6);
        kit::curve(MYDATA::DIST.data(), MYDATA::V.data(), n_lag);
        kit::color("WHITE");
        static std::string legend_buffer;
        kit::legini(legend_buffer, 2, 13);
        kit::legtit("LEGEND");
        kit::leglin(legend_buffer, "Theo. variog.", 1);
        kit::leglin(legend_buffer, "Exp. variog. ", 2);
        kit::legend(legend_buffer, 6);
    }

    if (kit::getlev() == 2) kit::endgrf();
    kit::disfin();

    add_plot_buttons();
    std::printf(" end routine Plot2D %c %c\n", MYDATA::VARIO_MODE ? 'T' : 'F',
                MYDATA::MAP_MODE ? 'T' : 'F');
    std::fflush(stdout);
}

}  // namespace vostik
