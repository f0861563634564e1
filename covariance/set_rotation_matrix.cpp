#include <cmath>

#include "covariance/rotation.h"

namespace vostik {

namespace {

// Degrees to radians: a literal constant, not derived from pi.
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float SMALLEST_RATIO = 1e-20f;

// The larger of the ratio and 1e-20; a ratio that is not a number gives
// 1e-20 (std::max would pass the NaN through).
float floored_ratio(float ratio) { return ratio > SMALLEST_RATIO ? ratio : SMALLEST_RATIO; }

}  // namespace

void SET_ROTATION_MATRIX(float azimuth, float dip, float third_angle, float first_ratio,
                         float second_ratio, std::int32_t matrix_number,
                         std::int32_t matrix_count, double* matrices) {
    // The two azimuth expressions differ by a full turn; the second one takes
    // negative angles, angles of 270 and more and not-a-number.
    float alpha;
    if (azimuth >= 0.0f && azimuth < 270.0f) {
        const float d = 90.0f - azimuth;
        alpha = d * DEG_TO_RAD;
    } else {
        const float d = 450.0f - azimuth;
        alpha = d * DEG_TO_RAD;
    }
    const float beta = dip * (-DEG_TO_RAD);
    const float theta = DEG_TO_RAD * third_angle;

    const double sa = sinf(alpha), ca = cosf(alpha);
    const double sb = sinf(beta), cb = cosf(beta);
    const double st = sinf(theta), ct = cosf(theta);

    const double f1 = 1.0 / static_cast<double>(floored_ratio(first_ratio));
    const double f2 = 1.0 / static_cast<double>(floored_ratio(second_ratio));

    auto at = [&](std::int32_t row, std::int32_t column) -> double& {
        return matrices[ROTATION_INDEX(matrix_number, row, column, matrix_count)];
    };
    at(1, 1) = cb * ca;
    at(1, 2) = cb * sa;
    at(1, 3) = -sb;
    at(2, 1) = f1 * (st * sb * ca - ct * sa);
    at(2, 2) = f1 * (st * sb * sa + ct * ca);
    at(2, 3) = f1 * (st * cb);
    at(3, 1) = f2 * (st * sa + ct * sb * ca);
    at(3, 2) = f2 * (ct * sb * sa - st * ca);
    at(3, 3) = f2 * (ct * cb);
}

void SET_ROTATION_MATRIX(float azimuth, float dip, float third_angle, float first_ratio,
                         float second_ratio, std::int32_t matrix_number,
                         ROTATION_MATRICES& matrices) {
    SET_ROTATION_MATRIX(azimuth, dip, third_angle, first_ratio, second_ratio, matrix_number,
                        ROTATION_MATRICES::COUNT, matrices.VALUES);
}

}  // namespace vostik
