#pragma once
// The standard normal deviate of a probability by the rational approximation
// of Odeh and Evans (absolute error about 1.5e-8 before the result is rounded
// to single precision).
#include <cstdint>

namespace vostik {

// The coefficients as used: each published coefficient rounded to single
// precision, then widened to double.
struct InverseNormalCoefficients {
    static constexpr double p0 = static_cast<double>(-0.322232431088f);
    static constexpr double p1 = static_cast<double>(-1.0f);
    static constexpr double p2 = static_cast<double>(-0.342242088547f);
    static constexpr double p3 = static_cast<double>(-0.0204231210245f);
    static constexpr double p4 = static_cast<double>(-0.453642210148e-4f);
    static constexpr double q0 = static_cast<double>(0.0993484626060f);
    static constexpr double q1 = static_cast<double>(0.588581570495f);
    static constexpr double q2 = static_cast<double>(0.531103462366f);
    static constexpr double q3 = static_cast<double>(0.103537752850f);
    static constexpr double q4 = static_cast<double>(0.38560700634e-2f);
};

// Probabilities are clamped to [INVERSE_NORMAL_LOWER, INVERSE_NORMAL_UPPER]:
// the lower bound is 1e-10 rounded to single precision and widened.
inline constexpr double INVERSE_NORMAL_LOWER = static_cast<double>(1e-10f);  // 1.000000013351432e-10
inline constexpr double INVERSE_NORMAL_UPPER = 0.9999999999;

// The deviate z of probability p. A p outside the bounds is clamped, and the
// clamped value is written back to p. z is exactly 0 for p = 0.5; below 0.5
// (and just above it, where p and 1 - p agree in single precision) z is
// negative.
float INVERSE_NORMAL(double& p);

// The same in the form that also sets a status, which is always 0.
void INVERSE_NORMAL(double& p, float& z, std::int32_t& status);

}  // namespace vostik
