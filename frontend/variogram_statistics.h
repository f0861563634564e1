#pragma once
// The console statistics printed before a variogram is computed: number of
// values, mean, experimental variance, the model's variance, smallest and
// largest value.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/console_lines.h"

namespace vostik {

struct VariogramStatistics {
    std::int64_t NB_VALUES = 0;
    float MEAN = 0.0f;
    float EXP_VARIANCE = 0.0f;   // sigma^2, never below 0
    float THEO_VARIANCE = 0.0f;  // the sill of the theoretical curve
    double MIN_VALUE = 0.0, MAX_VALUE = 0.0;
};

// S = sum of the values and S2 = sum of their squares, each in single
// precision (every term added in double, the sum rounded back to single), in
// iEle order; mean m = S/N; sigma = sqrt(S2/N - m^2) in single precision,
// where a difference that rounding has made slightly negative counts as 0
// (so the variance shows as 0 rather than not-a-number).
VariogramStatistics variogram_statistics_of(const std::vector<double>& values,
                                             float theo_variance);

// The console lines, each a text of a label and its values (the free-format
// line puts its own blank before it), and the empty line after them:
//  " Nb values     :", " Mean          :", " Exp. Variance :",
//  " Theo. variance:", " Min-Max values:". The means and variances show 7
// significant digits, the smallest and largest value 16.
std::vector<ConsoleLine> variogram_statistics_lines(const VariogramStatistics& s);

}  // namespace vostik
