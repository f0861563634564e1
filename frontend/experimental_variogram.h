#pragma once
// The omnidirectional experimental semivariogram of one realization on the
// regular grid: every pair of distinct cells whose horizontal distance d
// (between cell centres, z ignored) is below D = half the smaller horizontal
// domain length counts once, in lag class k = trunc(d/W) + 1 of width
// W = 2.5 * max(DX, DY) (and DZ when NZ > 1).
//
// The classes, distances and pair counts are exactly those of the loop over
// all pairs i < j with d = single(sqrt((XG(i)-XG(j))^2 + (YG(i)-YG(j))^2)),
// XG(i) = single((ix - 1/2)*DX), the class quotient d/W in single precision.
// The sums are organised by cell offset instead: on the regular grid the pairs
// of one offset share their distance (up to the rounding of the cell centres,
// which is followed exactly), so the cost is that of the squared differences
// of the pairs below D, with no square root per pair.
#include <cstdint>
#include <functional>
#include <vector>

namespace vostik {

// The centres (i - 1/2)*size of cells i = 1..n along one axis, in single
// precision, as the variogram and the map place the cells.
std::vector<float> cell_centres(std::int32_t n, float size);

struct LagClasses {
    float D = 0.0f;            // maximum distance, excluded
    float W = 0.0f;            // lag width
    std::int32_t NB_LAG = 0;   // trunc(D/W + 1)
};

// D, W and NB_LAG of a grid, in single precision. Throws std::invalid_argument
// when a count is below 1 or a cell size is not a positive finite number.
LagClasses lag_classes_of(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy,
                           float dz);

struct ExperimentalVariogramResult {
    LagClasses classes;
    std::vector<std::int64_t> NB_VAL;  // pairs in each class
    std::vector<double> V_LAG;         // mean distance of the pairs, or the class centre
    std::vector<double> V_EXP;         // semivariance sum/(2n), 0 for a class without pairs
};

// The variogram of `values` (NX*NY*NZ values in iEle order). `progress`, when
// given, is called now and then with the fraction of the work done (0 to 1).
ExperimentalVariogramResult EXPERIMENTAL_VARIOGRAM(
    const std::vector<double>& values, std::int32_t nx, std::int32_t ny, std::int32_t nz,
    float dx, float dy, float dz, const std::function<void(double)>& progress = {});

}  // namespace vostik
