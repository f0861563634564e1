/*
 * Squared length of the offset between two points after one of several 3 x 3 matrices is applied
 * to it; the matrices are stored interleaved, with the matrix number as the innermost index. The
 * record overload passes the fixed count and the values of ROTATION_MATRICES to the array form.
 */
#include "covariance/rotation.h"

namespace vostik {

double ANISOTROPIC_SQ_DISTANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                               std::int32_t matrix_number, std::int32_t matrix_count,
                               const double* matrices) {
    // Offsets are rounded to single precision before they are widened to double; only the products
    // and sums run in double.
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    const float dz = z1 - z2;
    const double d1 = dx, d2 = dy, d3 = dz;
    const double* r = matrices + (matrix_number - 1);
    const std::int64_t m = matrix_count;
    // Element (row i, column j) sits at r[m * ((i - 1) + 3 * (j - 1))].
    const double t1 = (r[0] * d1 + r[3 * m] * d2) + r[6 * m] * d3;
    const double t2 = (r[m] * d1 + r[4 * m] * d2) + r[7 * m] * d3;
    const double t3 = (r[2 * m] * d1 + r[5 * m] * d2) + r[8 * m] * d3;
    return (t1 * t1 + t2 * t2) + t3 * t3;
}

double ANISOTROPIC_SQ_DISTANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                               std::int32_t matrix_number, const ROTATION_MATRICES& matrices) {
    return ANISOTROPIC_SQ_DISTANCE(x1, y1, z1, x2, y2, z2, matrix_number,
                                   ROTATION_MATRICES::COUNT, matrices.VALUES);
}

}  // namespace vostik
