#pragma once
// Truncated power variogram (TPV) covariance at one cut-off length.
//
// A power variogram C h^s (0 < s < 2, s = 2H with H the Hurst exponent)
// truncated at the cut-off length L is the covariance
//   exponential modes: C L^s / s (e^(-x) - x^s Gamma(1 - s, x)),     x = h / L
//   Gaussian modes:    C L^s / s (e^(-x) - x^(s/2) Gamma(1 - s/2, x)),
//                      x = (h / L)^2 * 0.785398
// Both equal C L^s / s at h = 0. A TPV model between a lower and an upper
// cut-off length is the value at the upper minus the value at the lower one:
//
//   float upper, lower;
//   TPV_COVARIANCE_EXP(h, A, a1, s, upper);
//   TPV_COVARIANCE_EXP(h, A, a1_lower, s, lower);
//   covariance = upper - lower;
//
// Single precision throughout. Outside the shape range (0 < s < 1 for
// exponential modes, 0 < s < 2 for Gaussian modes, s not a number) the model
// has no covariance and the result is not a number; inputs are refused before
// they get here. A cut-off length of 0 (no lower cut-off) gives 0. Reentrant.

namespace vostik {

void TPV_COVARIANCE_EXP(float h, float C, float L, float s, float& result);
void TPV_COVARIANCE_GAUSS(float h, float C, float L, float s, float& result);

}  // namespace vostik
