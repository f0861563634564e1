#pragma once
// The ensemble statistics of a run, after the realization files: sums over
// the realizations, release of the realization arrays, corrections, then the
// grid and statistics files of G and, when Y_SCHEME > 0, of Y.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/outputs/field_statistics.h"

namespace vostik {

// The statistics arrays of G (and of Y when with_y) that the first three
// output options ask for, zeroed: a run takes them before it deletes the
// previous outputs. Error 41 when the memory cannot hold them (asked of
// memory_available first, when set, so that an impossible request is not
// even made), 179 when their byte count overflows.
void TAKE_STATISTICS_ARRAYS(const std::array<std::int32_t, 4>& OUTPUT_OPTIONS, std::int32_t N,
                            bool with_y, FIELD_STATISTICS& g, FIELD_STATISTICS& y,
                            const std::function<std::int64_t()>& memory_available);

// G_FIELDS and Y_FIELDS hold max(N, 0) rows by max(NMC, 0) columns (column r
// = realization r). Y_FIELDS is read only when Y_SCHEME > 0 and may be empty
// otherwise. G_FIELDS is released (left empty) once the sums are taken, and
// Y_FIELDS too when Y_SCHEME > 0.
//
// g and y are the statistics arrays as TAKE_STATISTICS_ARRAYS gives them
// (y only with Y_SCHEME > 0); when they are not, they are taken here before
// any sum, by TAKE_STATISTICS_ARRAYS with memory_available. Both are
// released at the end.
void ENSEMBLE_STATISTICS(std::vector<double>& G_FIELDS, std::vector<double>& Y_FIELDS,
                         FIELD_STATISTICS& g, FIELD_STATISTICS& y,
                         const std::function<std::int64_t()>& memory_available, std::int32_t N,
                         std::int32_t NMC, std::int32_t NX, std::int32_t NY, std::int32_t NZ,
                         double DX, double DY, double DZ,
                         const std::array<std::int32_t, 4>& OUTPUT_OPTIONS,
                         std::int32_t Y_SCHEME, std::string_view ALPHA_TAG);

}  // namespace vostik
