#include "covariance/platform_special.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace vostik {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PI = 3.141592653589793;

// std::cyl_bessel_k, with its exceptions (domain, convergence) turned into
// not a number.
double library_k(double order, double x) noexcept {
    try {
        return std::cyl_bessel_k(order, x);
    } catch (...) {
        return NaN;
    }
}

// e^x K_mu(x) and e^x K_(mu+1)(x) for 0 <= mu < 1 and large x (x >= 500), by
// the asymptotic expansion in 1/x; its terms fall fast there.
void scaled_k_large_x(double mu, double x, double& k0, double& k1) {
    auto series = [x](double nu) {
        const double m = 4.0 * nu * nu;
        double term = 1.0, sum = 1.0;
        for (int k = 1; k <= 30; ++k) {
            const double odd = 2.0 * k - 1.0;
            term *= (m - odd * odd) / (8.0 * k * x);
            sum += term;
            if (std::fabs(term) < 1e-17 * std::fabs(sum)) break;
        }
        return std::sqrt(PI / (2.0 * x)) * sum;
    };
    k0 = series(mu);
    k1 = series(mu + 1.0);
}

// ln K_nu(x) for large orders by Debye's uniform expansion, four terms.
double log_k_debye(double nu, double x) {
    const double z = x / nu;
    const double sq = std::sqrt(1.0 + z * z);
    const double eta = sq + std::log(z) - std::log1p(sq);
    const double p = 1.0 / sq;
    const double p2 = p * p;
    const double u1 = p * (3.0 - 5.0 * p2) / 24.0;
    const double u2 = p2 * (81.0 + p2 * (-462.0 + p2 * 385.0)) / 1152.0;
    const double u3 =
        p * p2 * (30375.0 + p2 * (-369603.0 + p2 * (765765.0 - p2 * 425425.0))) / 414720.0;
    const double u4 =
        p2 * p2 *
        (4465125.0 +
         p2 * (-94121676.0 + p2 * (349922430.0 + p2 * (-446185740.0 + p2 * 185910725.0)))) /
        39813120.0;
    const double inv = 1.0 / nu;
    const double series = 1.0 - u1 * inv + u2 * inv * inv - u3 * inv * inv * inv +
                          u4 * inv * inv * inv * inv;
    return 0.5 * std::log(PI / (2.0 * nu)) - nu * eta - 0.5 * std::log(sq) + std::log(series);
}

// ln K_nu(x) for orders below 30 where K itself is out of the double range:
// upward recurrence K_(m+1) = K_(m-1) + (2m/x) K_m from the fractional order,
// in e^x-scaled form, renormalised as it grows.
double log_k_recurrence(double nu, double x) {
    const double mu = nu - std::floor(nu);
    const int steps = static_cast<int>(std::floor(nu));
    double k0, k1, log_scale;
    if (x >= 500.0) {
        scaled_k_large_x(mu, x, k0, k1);
        log_scale = -x;  // the values carry the factor e^x
    } else if (x < 1e-150) {
        // So small that only the leading term of the series at 0 counts.
        if (nu == 0.0) return std::log(-std::log(0.5 * x) - 0.5772156649015329);
        return std::lgamma(nu) + nu * std::log(2.0 / x) - std::log(2.0);
    } else {
        k0 = library_k(mu, x);
        k1 = library_k(mu + 1.0, x);
        log_scale = 0.0;
    }
    if (steps == 0) return std::log(k0) + log_scale;
    for (int m = 1; m < steps; ++m) {
        const double k2 = k0 + (2.0 * (mu + m) / x) * k1;
        k0 = k1;
        k1 = k2;
        if (k1 > 1e250) {
            k0 /= k1;
            log_scale += std::log(k1);
            k1 = 1.0;
        }
    }
    return std::log(k1) + log_scale;
}

}  // namespace

double DGAMMA(double x) { return std::tgamma(x); }

double BESSEL_K(double order, double x) {
    if (std::isnan(order) || std::isnan(x) || x <= 0.0) return NaN;
    if (std::isinf(x)) return 0.0;
    const double nu = std::fabs(order);
    const double k = library_k(nu, x);
    if (std::isfinite(k) && k >= DBL_MIN) return k;
    return std::exp(LOG_BESSEL_K(nu, x));
}

double LOG_BESSEL_K(double order, double x) {
    if (std::isnan(order) || std::isnan(x) || x <= 0.0) return NaN;
    if (std::isinf(x)) return -std::numeric_limits<double>::infinity();
    const double nu = std::fabs(order);
    if (std::isinf(nu)) return std::numeric_limits<double>::infinity();
    if (x < 500.0) {
        const double k = library_k(nu, x);
        if (std::isfinite(k) && k >= DBL_MIN) return std::log(k);
    }
    if (nu >= 30.0) return log_k_debye(nu, x);
    return log_k_recurrence(nu, x);
}

}  // namespace vostik
