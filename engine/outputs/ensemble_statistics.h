#pragma once
// The ensemble statistics of a run, after the realization files: sums over
// the realizations, release of the realization arrays, corrections, then the
// grid and statistics files of G and, when Y_SCHEME > 0, of Y.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vostik {

// G_FIELDS and Y_FIELDS hold max(N, 0) rows by max(NMC, 0) columns (column r
// = realization r). Y_FIELDS is read only when Y_SCHEME > 0 and may be empty
// otherwise. G_FIELDS is released (left empty) once the sums are taken, and
// Y_FIELDS too when Y_SCHEME > 0.
//
// The statistics arrays of G and Y are all requested before any sum is
// taken: a request the memory cannot hold ends the run with error 41
// ("insufficient virtual memory"), one whose byte count overflows with 179.
void ENSEMBLE_STATISTICS(std::vector<double>& G_FIELDS, std::vector<double>& Y_FIELDS,
                         std::int32_t N, std::int32_t NMC, std::int32_t NX, std::int32_t NY,
                         std::int32_t NZ, double DX, double DY, double DZ,
                         const std::array<std::int32_t, 4>& OUTPUT_OPTIONS,
                         std::int32_t Y_SCHEME, std::string_view ALPHA_TAG);

}  // namespace vostik
