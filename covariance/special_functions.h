#pragma once
// Special functions of the covariance models, in single precision:
// the incomplete gamma function ratios (after DiDonato and Morris, ACM TOMS
// algorithm 654), the gamma function of the same package and the
// log-gamma function of the TPV kernels.
//
// All routines are reentrant: they keep no state between calls, so worker
// threads may call them side by side.
#include <cstdint>

namespace vostik {

// Regularized incomplete gamma ratios P(a, x) = gamma(a, x)/Gamma(a) and
// Q(a, x) = Gamma(a, x)/Gamma(a), P + Q = 1.
//
// mode selects the requested accuracy: 0 as much as single precision holds
// (every caller in the system), 1 six digits, any other value three digits.
//
// On success P and Q are both written. On an error only P is written, with the
// value 2, and Q keeps what it held: a < 0, x < 0, a = x = 0, an argument that
// is not a number or a = x = infinity, and the cases (a >= 20 with x extremely
// close to a) where the asymptotic methods cannot reach the accuracy.
// a = 0 with x > 0 is not an error (P = 1, Q = 0). x = +infinity gives P = 1,
// Q = 0; a = +infinity with finite x gives P = 0, Q = 1.
void INCOMPLETE_GAMMA_RATIO(float a, float x, float& P, float& Q, std::int32_t mode);

// Gamma function in single precision; 0 where Gamma overflows (exponent above
// 79.9992), at a pole and for |a| >= 1000; not a number for not a number.
float GAMMA_FUNCTION(float a);

// ln Gamma(x) for x > 0 (Lanczos approximation with six coefficients, in
// double precision, rounded once).
float LOG_GAMMA(float x);

}  // namespace vostik
