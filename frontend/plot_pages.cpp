#include "frontend/plot_pages.h"

#include <algorithm>
#include <vector>

#include "frontend/kit/plot.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

// The largest value of `v`, 0 when it is empty.
float largest(const std::vector<float>& v) { return v.empty() ? 0.0f : *std::max_element(v.begin(), v.end()); }

// Axes of both directions from gaxpar with its extended ends, their label
// digits, graf (plotting level 2) and the title lines.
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

}  // namespace

void start_plot_page(const std::string& title) {
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    if (!title.empty()) kit::titlin(title, 3);
    kit::hname(60);
}

void map_shades(const MapLayer& map, std::int32_t nx, std::int32_t ny, float dx, float dy, int levels,
                const std::string& bar_font) {
    kit::name("Size", "X");
    kit::name("Size", "Y");
    axis_system(0.5f * dx, (static_cast<float>(nx) - 0.5f) * dx, 0.5f * dy, (static_cast<float>(ny) - 0.5f) * dy);
    kit::conshd(map.X.data(), nx, map.Y.data(), ny, map.VAL.data(), map.ZLV.data(), levels);
    const int px = kit::nxposn(1.05f * (static_cast<float>(nx) - 0.5f) * dx);
    const int py = kit::nyposn(0.0f);
    if (!bar_font.empty()) kit::winfnt(bar_font);
    kit::height(35);
    // The bar runs from the first level to the last it shows, the 15th of the
    // 16, with labels every level step; it is 800 plot units long.
    constexpr std::size_t bar_levels = 15;
    constexpr int bar_length = 800;
    kit::zaxis(map.ZLV[0], map.ZLV[bar_levels - 1], map.ZLV[0], map.STEP, bar_length, "", 0, 0, px, py);
}

void variogram_curves(float xe, const VariogramCurves& c) {
    const float ye = 1.1f * std::max(largest(c.V), largest(c.V_TH));
    kit::name("Distance", "X");
    kit::name("Gamma", "Y");
    axis_system(0.0f, xe, 0.0f, ye);
    const int n_theo = std::min<int>({c.NB_THEO, static_cast<int>(c.D_TH.size()), static_cast<int>(c.V_TH.size())});
    const int n_lag = std::min<int>({c.NB_LAG, static_cast<int>(c.DIST.size()), static_cast<int>(c.V.size())});
    kit::color("RED");
    kit::incmrk(0);
    kit::curve(c.D_TH.data(), c.V_TH.data(), n_theo);
    kit::color("BLUE");
    kit::incmrk(-1);
    kit::marker(6);
    kit::curve(c.DIST.data(), c.V.data(), n_lag);
}

void variogram_curves(float xe) {
    variogram_curves(xe, VariogramCurves{MYDATA::D_TH, MYDATA::V_TH, MYDATA::NB_THEO, MYDATA::DIST, MYDATA::V,
                                         MYDATA::NB_LAG});
}

}  // namespace vostik
