/*
 * Returns ln Gamma(x) for a float x from a rational series in 1/(x + k), k = 1 to 6, and a power
 * term in x + 5.5. Every step runs in double, and only the final logarithm is rounded to float.
 */
#include <cmath>

#include "covariance/special_functions.h"

namespace vostik {

float LOG_GAMMA(float x) {
    const double X = x;
    const double ser = 1.000000000190015 + 76.18009172947146 / (X + 1.0) -
                       86.50532032941678 / (X + 2.0) + 24.01409824083091 / (X + 3.0) -
                       1.231739572450155 / (X + 4.0) + 0.001208650973866179 / (X + 5.0) -
                       5.395239384953e-06 / (X + 6.0);
    const double t = X + 5.5;
    const double lg = std::log(2.5066282746310007 * ser / X) + ((X + 0.5) * std::log(t) - t);
    return static_cast<float>(lg);
}

}  // namespace vostik
