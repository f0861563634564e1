// The first layer of a realization and its contour levels.
#include "frontend/map_layer.h"

#include <algorithm>

#include "fileio/float_mode.h"
#include "frontend/experimental_variogram.h"
#include "frontend/read_g_fields.h"

namespace vostik {

namespace {

void range_of(const std::vector<float>& v, float& lo, float& hi) {
    // The bounds start at the largest float magnitudes so that the first value replaces both; an
    // empty vector leaves lo above hi.
    lo = 3.4028235e38f;
    hi = -3.4028235e38f;
    for (float x : v) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
}

}  // namespace

MapLayer read_map_layer(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy,
                         std::int32_t r) {
    // Every layer is read, but only the first nx*ny values are kept; with x fastest these are
    // layer z = 1.
    const std::vector<double> all = read_g_fields(G_FIELDS_FILE, nx, ny, nz, r);
    MapLayer m;
    const std::size_t layer = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    m.VAL.assign(layer, 0.0f);
    for (std::size_t i = 0; i < layer; ++i) m.VAL[i] = fileio::narrow_to_float(all[i]);
    m.X = cell_centres(nx, dx);
    m.Y = cell_centres(ny, dy);
    m.ZLV.assign(16, 0.0f);
    return m;
}

void screen_levels(MapLayer& m) {
    float lo, hi;
    range_of(m.VAL, lo, hi);
    m.ZLV.assign(16, 0.0f);
    // Values from 0 to 16 give a step of 1 and levels 1 to 15; ZLV[15] stays 0.
    m.STEP = (hi - lo) * (1.0f / 16.0f);
    m.ZLV[0] = lo + m.STEP;
    for (std::size_t k = 1; k < 15; ++k) m.ZLV[k] = m.ZLV[k - 1] + m.STEP;
}

void print_levels(MapLayer& m) {
    float lo, hi;
    range_of(m.VAL, lo, hi);
    m.ZLV.assign(16, 0.0f);
    // Values from 0 to 15 give a step of 1 and levels 0 to 15, both ends included.
    m.STEP = (hi - lo) / (16.0f - 1.0f);
    for (std::size_t k = 0; k < 16; ++k) m.ZLV[k] = lo + static_cast<float>(k) * m.STEP;
}

}  // namespace vostik
