#pragma once
// Covariance between two points for every model, with nugget and geometric
// anisotropy.
//
// Filling the records and asking for a covariance (the generator does this
// before every realization; the values come from the input file):
//
//   #include "covariance/covariance_model.h"
//   using namespace vostik;
//
//   COVARIANCE_MODEL model;                   // STRUCTURE_COUNT is already 1
//   model.MODEL_CODE = MODEL_EXPONENTIAL;     // from COV_TYPE, see the codes below
//   model.NUGGET = 0.1f;
//   model.SILL = 1.0f;                        // for TPV: the coefficient A
//   model.a1 = 10.0f;                         // for TPV: the upper cut-off length
//   model.theta_1 = 30.0f;                    // azimuth, degrees
//   model.theta_2 = 0.0f;                     // dip, degrees
//   model.theta_3 = 0.0f;                     // rotation about the principal axis
//   model.RATIO_2 = a2 / std::max(a1, 1e-20f);  // second over first length
//   model.RATIO_3 = a3 / std::max(a1, 1e-20f);  // third over first length
//   model.SHAPE_PARAM = 0.6f;                 // Matern nu; TPV s = 2H
//   model.a1_lower = 0.0f;                    // TPV lower cut-off length
//
//   ROTATION_MATRICES matrices;
//   SET_ROTATION_MATRIX(model.theta_1, model.theta_2, model.theta_3, model.RATIO_2,
//                       model.RATIO_3, COVARIANCE_MATRIX, matrices);   // matrix 1
//   SET_ROTATION_MATRIX(search angles and ratios ..., SEARCH_MATRIX, matrices);  // matrix 2
//   model.SEARCH_MATRIX_NUMBER = SEARCH_MATRIX;
//
//   float c;
//   MODEL_COVARIANCE(x1, y1, z1, x2, y2, z2, model, matrices, c);  // also sets
//                                                  // model.MAX_COVARIANCE
//
// Worker threads share one model read-only through the overload that returns
// the zero-distance covariance in a variable of the caller instead:
//
//   float cmax, c;
//   MODEL_COVARIANCE(x1, y1, z1, x2, y2, z2, model, matrices, cmax, c);
//
// Every routine here is reentrant (no static state), and none throws.
//
// The covariance at a distance h (measured through matrix 1) whose square
// rounds below 1e-10 in single precision is MAX_COVARIANCE, nugget included;
// at every other distance it has no nugget part. With r = h / a1:
//   1 spherical     SILL (1 - r (1.5 - 0.5 r^2)) for r < 1, else 0
//   2 exponential   SILL e^(-r)
//   3 Gaussian      SILL e^(-r^2)
//   4 power         999 - SILL h^a1 (a1 the exponent, 0 < a1 < 2; the
//                   constant 999 turns the power variogram into a covariance,
//                   MAX_COVARIANCE = NUGGET + 999)
//   5 hole effect   SILL cos(pi r)
//   6 Matern        SILL r^nu K_nu(r) / (Gamma(nu) 2^(nu - 1)), nu = SHAPE_PARAM,
//                   closed forms at nu = 0.5, 1.5, 2.5
//   7 TPV, exponential modes, s = SHAPE_PARAM: TPV_COVARIANCE_EXP at a1 minus
//                   at a1_lower
//   8 TPV, Gaussian modes: the same with TPV_COVARIANCE_GAUSS
// Any other code adds nothing (covariance 0 beyond zero distance,
// MAX_COVARIANCE = NUGGET).
// MAX_COVARIANCE = NUGGET + SILL for codes 1, 2, 3, 5, 6 and
// NUGGET + (SILL a1^s)/s - (SILL a1_lower^s)/s for codes 7 and 8.
#include <cstdint>

#include "covariance/rotation.h"
#include "covariance/special_functions.h"
#include "covariance/tpv_covariance.h"

namespace vostik {

// MODEL_CODE values.
constexpr std::int32_t MODEL_SPHERICAL = 1;
constexpr std::int32_t MODEL_EXPONENTIAL = 2;
constexpr std::int32_t MODEL_GAUSSIAN = 3;
constexpr std::int32_t MODEL_POWER = 4;
constexpr std::int32_t MODEL_HOLE_EFFECT = 5;
constexpr std::int32_t MODEL_MATERN = 6;
constexpr std::int32_t MODEL_TPV_EXPONENTIAL = 7;
constexpr std::int32_t MODEL_TPV_GAUSSIAN = 8;

// Matrix numbers in ROTATION_MATRICES.
constexpr std::int32_t COVARIANCE_MATRIX = 1;
constexpr std::int32_t SEARCH_MATRIX = 2;

// The generator's model record: one variogram with one structure. Plain data.
struct COVARIANCE_MODEL {
    std::int32_t STRUCTURE_COUNT = 1;       // always 1
    std::int32_t MODEL_CODE = 0;            // MODEL_SPHERICAL .. MODEL_TPV_GAUSSIAN
    float MAX_COVARIANCE = 0.0f;            // written by MODEL_COVARIANCE
    float NUGGET = 0.0f;
    float SILL = 0.0f;                      // TPV: the coefficient A
    float a1 = 0.0f;                        // range; TPV: upper cut-off length
    float theta_1 = 0.0f;                   // azimuth, degrees
    float theta_2 = 0.0f;                   // dip, degrees
    float theta_3 = 0.0f;                   // third angle, degrees
    float RATIO_2 = 1.0f;                   // a2 / a1
    float RATIO_3 = 1.0f;                   // a3 / a1
    std::int32_t SEARCH_MATRIX_NUMBER = SEARCH_MATRIX;
    float SHAPE_PARAM = 0.0f;               // Matern nu; TPV s = 2H
    float a1_lower = 0.0f;                  // TPV lower cut-off length
};

// The covariance at zero distance of one variogram: its nugget plus the term
// of each structure (see the table above). Writes nothing.
float MODEL_MAX_COVARIANCE(std::int32_t variogram, const std::int32_t* structure_counts,
                           std::int32_t max_structures, const float* nuggets,
                           const std::int32_t* model_codes, const float* sills,
                           const float* ranges, float shape, float lower_cut);

// The general argument form. Nuggets and structure counts are indexed by
// variogram (from 1), codes, sills and ranges by
// (variogram - 1) * max_structures + structure. Structure k is measured with
// matrix min(first_matrix + k - 1, matrix_count). Writes MAX_COVARIANCE and
// the covariance.
void MODEL_COVARIANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                      std::int32_t variogram, const std::int32_t* structure_counts,
                      std::int32_t max_structures, const float* nuggets,
                      const std::int32_t* model_codes, const float* sills, const float* ranges,
                      std::int32_t first_matrix, std::int32_t matrix_count,
                      const double* matrices, float& max_covariance, float& covariance,
                      float shape, float lower_cut);

// The record form: variogram 1, matrix 1 of the two; writes
// model.MAX_COVARIANCE and the covariance.
void MODEL_COVARIANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                      COVARIANCE_MODEL& model, const ROTATION_MATRICES& matrices,
                      float& covariance);

// The record form for threads sharing the model: the zero-distance
// covariance goes to max_covariance, the model is only read.
void MODEL_COVARIANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                      const COVARIANCE_MODEL& model, const ROTATION_MATRICES& matrices,
                      float& max_covariance, float& covariance);

// The general form of the Matern model at the scaled lag x = h / a > 0,
// shape nu: c x^nu K_nu(x) / (Gamma(nu) 2^(nu - 1)) with the three factors
// Gamma(nu) 2^(nu - 1), x^nu and K_nu(x) formed in double and rounded to
// single, c divided by the first and multiplied by the other two in single
// precision. Where that single-precision product would overflow or underflow
// (large shapes, extreme lags) and so give 0, infinity or not a number
// although the true value is a normal single-precision number, the value is
// formed in double in log space and rounded once. Shared with the front
// end's theoretical variogram.
float MATERN_GENERAL_FORM(float c, float x, double nu);

}  // namespace vostik
