// Console statistics of one realization.
#include "frontend/variogram_statistics.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "fileio/float_mode.h"

namespace vostik {

VariogramStatistics variogram_statistics_of(const std::vector<double>& values,
                                             float theo_variance) {
    VariogramStatistics st;
    st.NB_VALUES = static_cast<std::int64_t>(values.size());
    st.THEO_VARIANCE = theo_variance;
    float s = 0.0f, s2 = 0.0f;
    // lo starts at +infinity and hi at -infinity, so the first value sets both.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double v : values) {
        s = fileio::narrow_to_float(static_cast<double>(s) + v);
        s2 = fileio::narrow_to_float(static_cast<double>(s2) + v * v);
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    // With no values the result keeps the count 0, the model's variance and zero for everything
    // else, including the smallest and largest value.
    if (values.empty()) return st;
    const float n = static_cast<float>(st.NB_VALUES);
    st.MEAN = s / n;
    float d = s2 / n - st.MEAN * st.MEAN;
    if (d < 0.0f) d = 0.0f;  // rounding only: a variance is never negative
    const float sigma = std::sqrt(d);
    // The variance is rebuilt from the single-precision sigma rather than taken from d, so it
    // carries the rounding of the square root.
    st.EXP_VARIANCE = sigma * sigma;
    st.MIN_VALUE = lo;
    st.MAX_VALUE = hi;
    return st;
}

std::vector<ConsoleLine> variogram_statistics_lines(const VariogramStatistics& s) {
    char buf[256];
    std::vector<ConsoleLine> lines;
    // Each call copies the current text of buf into a new line with the other two fields empty;
    // buf is then reused for the next label.
    const auto add = [&] { lines.push_back({buf, {}, {}}); };
    std::snprintf(buf, sizeof buf, " Nb values     : %lld", static_cast<long long>(s.NB_VALUES));
    add();
    std::snprintf(buf, sizeof buf, " Mean          : %.7G", static_cast<double>(s.MEAN));
    add();
    std::snprintf(buf, sizeof buf, " Exp. Variance : %.7G", static_cast<double>(s.EXP_VARIANCE));
    add();
    std::snprintf(buf, sizeof buf, " Theo. variance: %.7G", static_cast<double>(s.THEO_VARIANCE));
    add();
    // Unlike the float statistics above, the smallest and largest values are doubles and show 16
    // significant digits.
    std::snprintf(buf, sizeof buf, " Min-Max values: %.16G %.16G", s.MIN_VALUE, s.MAX_VALUE);
    add();
    // A value-initialised ConsoleLine is an empty text.
    lines.push_back({});  // the empty line after them
    return lines;
}

}  // namespace vostik
