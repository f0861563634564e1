#include "covariance/tpv_covariance.h"

#include <cmath>
#include <limits>
#include <math.h>

#include "covariance/special_functions.h"

namespace vostik {

namespace {

// The common last steps: Gamma(a) from the log-gamma, Q(a, x), and
// ((L^s C)/s)(e^(-x) - x^p (Q Gamma(a))).
float tpv_value(float x, float a, float power, float C, float L, float s) {
    // The truncated model vanishes where the cut-off length does (x is then
    // infinite): every mode has a length below the cut-off of 0.
    if (std::isinf(x)) return 0.0f;
    const float G = expf(LOG_GAMMA(a));
    // Q is always written here: a lies in (0, 1) and x >= 0 (or x is not a
    // number, when P = 2 comes back and Q stays not a number).
    float P = 0.0f;
    float Q = std::numeric_limits<float>::quiet_NaN();
    INCOMPLETE_GAMMA_RATIO(a, x, P, Q, 0);
    if (P == 2.0f) Q = std::numeric_limits<float>::quiet_NaN();
    return ((powf(L, s) * C) / s) * (expf(-x) - powf(x, power) * (Q * G));
}

}  // namespace

void TPV_COVARIANCE_EXP(float h, float C, float L, float s, float& result) {
    result = 0.0f;
    if (!(s > 0.0f && s < 1.0f)) {
        result = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    if (L == 0.0f) return;  // no modes at all below a cut-off of 0
    const float a = 1.0f - s;
    const float x = h / L;
    result = tpv_value(x, a, s, C, L, s);
}

void TPV_COVARIANCE_GAUSS(float h, float C, float L, float s, float& result) {
    result = 0.0f;
    if (!(s > 0.0f && s < 2.0f)) {
        result = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    if (L == 0.0f) return;  // no modes at all below a cut-off of 0
    const float a = 1.0f - 0.5f * s;
    const float r = h / L;
    const float x = (r * r) * 0.785398f;
    result = tpv_value(x, a, 0.5f * s, C, L, s);
}

}  // namespace vostik
