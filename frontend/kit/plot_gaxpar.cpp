// gaxpar: a readable axis (limits, first label, step, digits) for a range.
#include <cfloat>
#include <cmath>

#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

namespace {

float to_float(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    const float f = static_cast<float>(v);
    return f == 0.0f ? 0.0f : f;  // no negative zero
}

}  // namespace

void gaxpar(float a1, float a2, const std::string& option, const std::string& axis,
            float& a, float& b, float& first, float& step, int& ndig) {
    const std::string opt = keyword(option);
    bool extend = true;
    if (opt == "NOEXTEND") {
        extend = false;
    } else if (opt != "EXTEND") {
        warn("gaxpar", "unknown option \"" + trim_text(option) + "\"; EXTEND used");
    }
    const std::string ax = keyword(axis);
    if (ax != "X" && ax != "Y" && ax != "Z") {
        warn("gaxpar", "unknown axis \"" + trim_text(axis) + "\"; X used");
    }
    // About as many labels as fit comfortably along the axis.
    const int target = ax == "Y" ? 5 : (ax == "Z" ? 5 : 6);

    double lo = a1, hi = a2;
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        warn("gaxpar", "axis limits are not numbers; replaced");
        if (!std::isfinite(lo) && !std::isfinite(hi)) {
            lo = 0.0;
            hi = 1.0;
        } else if (!std::isfinite(lo)) {
            lo = hi;
        } else {
            hi = lo;
        }
    }
    const bool descending = lo > hi;
    if (descending) std::swap(lo, hi);
    if (lo == hi) {
        // A range of a tenth of the value on each side (1 around 0).
        const double d = lo == 0.0 ? 1.0 : std::abs(lo) * 0.1;
        lo -= d;
        hi += d;
    }
    double s = nice_step(hi - lo, target);
    // Whole steps around the range (EXTEND) or the range itself with the
    // first whole step inside it (NOEXTEND).
    const double klo = extend ? std::floor(lo / s + 1e-6) : std::ceil(lo / s - 1e-6);
    const double khi = std::ceil(hi / s - 1e-6);
    double start = extend ? klo * s : lo;
    double end = extend ? khi * s : hi;
    double label = klo * s;
    ndig = digits_for(label, s);
    if (descending) {
        std::swap(start, end);
        label = extend ? start : std::floor(hi / s + 1e-6) * s;
        s = -s;
    }
    a = to_float(start);
    b = to_float(end);
    first = to_float(label);
    step = to_float(s);
}

}  // namespace kit
