#include <cfloat>
#include <cmath>
#include <math.h>

#include "covariance/covariance_model.h"
#include "covariance/platform_special.h"

namespace vostik {

namespace {

bool normal_float(float v) { return std::isnormal(v); }

// ln Gamma(nu) for nu > 0, without the global sign variable of lgamma.
double log_gamma_positive(double nu) {
    const double g = std::tgamma(nu);
    if (std::isfinite(g) && g >= DBL_MIN) return std::log(g);
    // Stirling's series; nu is above 170 or below 1e-308 here.
    if (nu < 1.0) return -std::log(nu);
    const double inv = 1.0 / nu;
    const double inv2 = inv * inv;
    return (nu - 0.5) * std::log(nu) - nu + 0.9189385332046728 +
           inv * (1.0 / 12.0 - inv2 * (1.0 / 360.0 - inv2 / 1260.0));
}

}  // namespace

float MATERN_GENERAL_FORM(float c, float x, double nu) {
    const double xd = x;
    const double norm = DGAMMA(nu) * std::exp2(nu - 1.0);
    const double power = std::pow(xd, nu);
    const double k = BESSEL_K(nu, xd);
    const float n_f = static_cast<float>(norm);
    const float p_f = static_cast<float>(power);
    const float k_f = static_cast<float>(k);
    const float q1 = c / n_f;
    const float q2 = q1 * p_f;
    const float q3 = q2 * k_f;

    // The single-precision products as they stand, when every factor and every
    // partial product is a normal number (or c is 0 and so is the result).
    if (c == 0.0f) return q3 == q3 ? q3 : 0.0f;
    if (normal_float(n_f) && normal_float(p_f) && normal_float(k_f) && normal_float(q1) &&
        normal_float(q2) && normal_float(q3)) {
        return q3;
    }
    // Otherwise: no covariance for a shape of 0 or below or an argument that
    // is not a number; 0 at an infinite lag; else in double, in log space.
    if (!(nu > 0.0) || std::isnan(xd) || std::isnan(c) || !(xd > 0.0)) return q3;
    if (std::isinf(xd)) return 0.0f;
    const double log_ratio = nu * std::log(xd) + LOG_BESSEL_K(nu, xd) - log_gamma_positive(nu) -
                             (nu - 1.0) * std::log(2.0);
    const double value = static_cast<double>(c) * std::exp(log_ratio);
    const float result = static_cast<float>(value);
    // Below the smallest normal number the result is 0, with or without
    // flush-to-zero in force.
    if (std::fabs(result) < FLT_MIN) return 0.0f;
    return result;
}

}  // namespace vostik
