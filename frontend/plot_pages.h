#pragma once
// The parts of the map and variogram pages that the screen plot (PLOT2D) and
// the figure files (PRINT_PROJ) draw alike. Each works on the kit's open page
// (level 1 after disini) and on the shared state.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/map_layer.h"

namespace vostik {

// Opens the page on the output device chosen before: disini, erase, the
// hardware font, text height 60, `title` as title line 3 (none when empty)
// and axis-name height 60.
void start_plot_page(const std::string& title);

// The shaded map: axes over the cell centres of the NX x NY layer, the first
// `levels` contour levels of `map` shaded, and the colour bar of 15 levels
// beside it, its labels in `bar_font` (the page's font when empty).
void map_shades(const MapLayer& map, std::int32_t nx, std::int32_t ny, float dx, float dy, int levels,
                const std::string& bar_font);

// A variogram plot: axes from 0 to `xe` and from 0 to 1.1 times the largest
// value, the theoretical variogram (the first `nb_theo` points of `d_th`,
// `v_th`) as a red line and the experimental one (the first `nb_lag` of
// `dist`, `v`) as blue markers.
struct VariogramCurves {
    const std::vector<float>& D_TH;
    const std::vector<float>& V_TH;
    std::int32_t NB_THEO;
    const std::vector<float>& DIST;
    const std::vector<float>& V;
    std::int32_t NB_LAG;
};
void variogram_curves(float xe, const VariogramCurves& c);

// The variogram plot of the last computation (the shared results).
void variogram_curves(float xe);

}  // namespace vostik
