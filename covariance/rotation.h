#pragma once
// Geometric anisotropy: rotation matrices and the anisotropic squared distance.
//
// A matrix rotates a separation vector into the principal axes of the
// anisotropy and shrinks the second and third axes by the ratios of the
// correlation lengths, so that the anisotropy ellipsoid with semi-axes a1, a2,
// a3 becomes a sphere of radius a1 and lengths along the principal axis are
// kept.
//
// Angles are in degrees: the azimuth counts clockwise from +y towards +x
// (azimuth 0 puts the first correlation length along +y, 90 along +x); a
// positive dip tilts the principal axis towards +z; the third angle turns
// about the principal axis.
#include <cstdint>

namespace vostik {

// Index of element (matrix number, row, column), all from 1, in an array of
// `matrix_count` 3 x 3 matrices: the matrix number varies fastest, then the
// row, then the column.
constexpr std::int64_t ROTATION_INDEX(std::int32_t matrix_number, std::int32_t row,
                                      std::int32_t column, std::int32_t matrix_count) {
    return static_cast<std::int64_t>(matrix_number - 1) +
           static_cast<std::int64_t>(matrix_count) *
               (static_cast<std::int64_t>(row - 1) + 3 * static_cast<std::int64_t>(column - 1));
}

// The generator's two matrices: number 1 for the covariance anisotropy,
// number 2 for the search ellipsoid. Plain data; fill it with
// SET_ROTATION_MATRIX.
struct ROTATION_MATRICES {
    static constexpr std::int32_t COUNT = 2;
    double VALUES[COUNT * 9] = {};

    double& operator()(std::int32_t matrix_number, std::int32_t row, std::int32_t column) {
        return VALUES[ROTATION_INDEX(matrix_number, row, column, COUNT)];
    }
    double operator()(std::int32_t matrix_number, std::int32_t row, std::int32_t column) const {
        return VALUES[ROTATION_INDEX(matrix_number, row, column, COUNT)];
    }
};

// Builds matrix `matrix_number` (1 .. matrix_count) of `matrices` from the
// azimuth, dip and third angle (degrees) and the two anisotropy ratios
// (second length over first, third over first). All nine elements of that
// matrix are overwritten, the others are untouched. A ratio of 0 or below, or
// not a number, is taken as 1e-20. Angles are turned into radians and their
// sine and cosine taken in single precision; the matrix is double.
void SET_ROTATION_MATRIX(float azimuth, float dip, float third_angle, float first_ratio,
                         float second_ratio, std::int32_t matrix_number,
                         std::int32_t matrix_count, double* matrices);
void SET_ROTATION_MATRIX(float azimuth, float dip, float third_angle, float first_ratio,
                         float second_ratio, std::int32_t matrix_number,
                         ROTATION_MATRICES& matrices);

// Squared length of the separation of point 1 from point 2 after the
// transform by matrix `matrix_number`. Coordinates are single precision, the
// separation is formed in single precision and the rest in double. No square
// root is taken.
double ANISOTROPIC_SQ_DISTANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                               std::int32_t matrix_number, std::int32_t matrix_count,
                               const double* matrices);
double ANISOTROPIC_SQ_DISTANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                               std::int32_t matrix_number, const ROTATION_MATRICES& matrices);

}  // namespace vostik
