#pragma once
// The platform's special functions in double precision, used by the Matern
// covariance of the generator and of the front end: the gamma function and the
// modified Bessel function of the second kind K_nu(x) of real order and its
// logarithm. A thin layer on the standard library's std::tgamma and
// std::cyl_bessel_k; no exception leaves it and nothing is printed.
#include <cstdint>

namespace vostik {

// Gamma(x) for a double x: +-infinity where it overflows, not a number at the
// poles 0, -1, -2, ... as the C library gives them.
double DGAMMA(double x);

// K_nu(x), computed directly (not as e^x K_nu(x) divided by e^x), for x > 0
// and any real order (K_-nu = K_nu). Infinity where K overflows, 0 where it
// underflows, not a number for x <= 0 or an argument that is not a number.
double BESSEL_K(double order, double x);

// ln K_nu(x) for x > 0, finite also where K_nu(x) itself over- or underflows
// (large orders at small x, large x): from the standard library where K is a
// normal double, else by upward recurrence in scaled form (orders below 30)
// or the uniform asymptotic expansion of Debye (orders of 30 and more).
// Not a number for x <= 0 or an argument that is not a number.
double LOG_BESSEL_K(double order, double x);

}  // namespace vostik
