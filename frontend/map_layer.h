#pragma once
// The data of a shaded map: the first layer (z = 1) of one realization of
// G_Fields.out, the cell centres and the contour levels, in single precision.
#include <cstdint>
#include <vector>

namespace vostik {

struct MapLayer {
    std::vector<float> X;    // NX cell centres (i - 0.5)*DX
    std::vector<float> Y;    // NY cell centres (j - 0.5)*DY
    std::vector<float> VAL;  // NX*NY values of layer z = 1, x fastest
    std::vector<float> ZLV;  // 16 contour levels
    float STEP = 0.0f;       // level step
};

// Reads realization `r` of G_Fields.out in the working directory (all its
// NX*NY*NZ lines, with the checks of read_g_fields, which throws
// GFieldsError) and keeps layer z = 1.
MapLayer read_map_layer(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy,
                         std::int32_t r);

// Screen levels: step = (vmax - vmin)/16, ZLV(1) = vmin + step and each next
// level one step up, summed in single precision: 15 levels, the 16th slot 0.
void screen_levels(MapLayer& m);

// Printed levels: step = (vmax - vmin)/15, ZLV(k) = vmin + (k - 1)*step,
// k = 1..16, each computed directly.
void print_levels(MapLayer& m);

}  // namespace vostik
