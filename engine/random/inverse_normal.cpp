/*
 * Converts a probability to a standard normal deviate. p is first clamped into the bounds, and the
 * clamped value is written back. The function then evaluates the rational approximation in y =
 * sqrt(ln(1/pp^2)), where pp is the smaller of p and 1 - p, and returns the deviate as a float
 * with its sign.
 */
#include "engine/random/inverse_normal.h"

#include <cmath>

namespace vostik {

float INVERSE_NORMAL(double& p) {
    using C = InverseNormalCoefficients;
    if (p < INVERSE_NORMAL_LOWER) p = INVERSE_NORMAL_LOWER;
    if (p > INVERSE_NORMAL_UPPER) p = INVERSE_NORMAL_UPPER;
    const double pp = p > 0.5 ? 1.0 - p : p;
    // p = 0.5 returns an exact 0 instead of the approximation's value there.
    if (p == 0.5) return 0.0f;
    const double y = std::sqrt(std::log(1.0 / (pp * pp)));
    const double n = (((C::p4 * y + C::p3) * y + C::p2) * y + C::p1) * y + C::p0;
    const double d = (((C::q4 * y + C::q3) * y + C::q2) * y + C::q1) * y + C::q0;
    const double x = y + n / d;
    // Below 0.5 (and where p and 1 - p coincide in single precision) the
    // deviate is negative.
    if (static_cast<float>(p) == static_cast<float>(pp)) return static_cast<float>(-x);
    return static_cast<float>(x);
}

void INVERSE_NORMAL(double& p, float& z, std::int32_t& status) {
    z = INVERSE_NORMAL(p);
    status = 0;
}

}  // namespace vostik
