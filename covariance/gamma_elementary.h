#pragma once
// Elementary functions of the incomplete gamma package, single precision:
// rational approximations after DiDonato and Morris (ACM TOMS 654), used by
// INCOMPLETE_GAMMA_RATIO only.

namespace vostik::gamma_elementary {

// erfc(x) when scaled is false, e^(x^2) * erfc(x) when scaled is true.
float ERFC1(bool scaled, float x);
// e^x - 1.
float REXP(float x);
// x - 1 - ln x, for x > 0.
float RLOG(float x);
// 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5.
float GAM1(float a);
// Gamma(1 + t) for 0 <= t < 1 (the rational approximation of GAMMA_FUNCTION).
float GAMMA_ONE_PLUS(float t);

}  // namespace vostik::gamma_elementary
