/*
 * Sums, for two points, the covariances of the nested structures of one variogram and reports the
 * zero-lag maximum beside them. MODEL_MAX_COVARIANCE adds the nugget and each structure's
 * zero-distance term. MODEL_COVARIANCE first gets that maximum, then measures an anisotropic
 * distance for each structure and adds that structure's covariance. Structures of variogram v sit
 * in flat arrays at index (v - 1) * max_structures + k - 1. The two record overloads feed a
 * single-structure model through the same array path, and the non-const one also writes the
 * maximum back into the record.
 */
#include <algorithm>
#include <cmath>
#include <math.h>

#include "covariance/covariance_model.h"

namespace vostik {

namespace {

// The power model's covariance is this constant minus c h^a, so the constant is also its
// zero-distance term.
constexpr float POWER_MODEL_CONSTANT = 999.0f;
constexpr float PI_F = 3.14159265f;
// Shapes within this distance of 0.5, 1.5 and 2.5 take the closed forms:
// the single-precision 1e-10 widened to double.
constexpr double CLOSED_FORM_TOLERANCE = static_cast<double>(1e-10f);

// Adds the zero-distance term of one structure to cmax. The TPV variance
// enters as two terms, the upper one first.
float add_structure_max(float cmax, std::int32_t code, float sill, float range, float shape,
                        float lower_cut) {
    // Unknown codes add nothing to the maximum.
    switch (code) {
        case MODEL_SPHERICAL:
        case MODEL_EXPONENTIAL:
        case MODEL_GAUSSIAN:
        case MODEL_HOLE_EFFECT:
        case MODEL_MATERN:
            return cmax + sill;
        case MODEL_POWER:
            return cmax + POWER_MODEL_CONSTANT;
        case MODEL_TPV_EXPONENTIAL:
        case MODEL_TPV_GAUSSIAN: {
            // Each bound contributes sill * bound^shape / shape. For example, sill 1, range 2,
            // shape 0.5 and lower cut 0 give 2.83 - 0 = 2.83.
            const float upper = (sill * powf(range, shape)) / shape;
            const float lower = (sill * powf(lower_cut, shape)) / shape;
            return (cmax + upper) - lower;
        }
        default:
            return cmax;
    }
}

// The covariance of one structure at the distance h > 0.
float structure_covariance(std::int32_t code, float c, float a, float h, float shape,
                           float lower_cut) {
    switch (code) {
        case MODEL_SPHERICAL: {
            const float r = h / a;
            // For r = 0.5 this is c * (1 - 0.5 * 1.375) = 0.3125 c. The value reaches 0 at r = 1
            // and stays 0 beyond it.
            if (r < 1.0f) return c * (1.0f - r * (1.5f - (0.5f * r) * r));
            return 0.0f;
        }
        case MODEL_EXPONENTIAL:
            return expf(h / (-a)) * c;
        case MODEL_GAUSSIAN: {
            const float r = h / a;
            return expf(-(r * r)) * c;
        }
        case MODEL_POWER:
            return POWER_MODEL_CONSTANT - c * powf(h, a);
        case MODEL_HOLE_EFFECT:
            // The cosine turns negative for h between a/2 and 3a/2, so this structure can lower
            // the sum.
            return c * cosf((h / a) * PI_F);
        case MODEL_MATERN: {
            const double nu = shape;
            // A shape of 0.5 reduces to the exponential model, with the same float arithmetic.
            if (std::fabs(nu - 0.5) <= CLOSED_FORM_TOLERANCE) return expf(h / (-a)) * c;
            if (std::fabs(nu - 1.5) <= CLOSED_FORM_TOLERANCE) {
                const float r = h / a;
                // The exponential is taken in float and then widened. The product is formed in
                // double and rounded once on return.
                const double e = expf(-r);
                return static_cast<float>(static_cast<double>(c) * (static_cast<double>(r) + 1.0) *
                                          e);
            }
            if (std::fabs(nu - 2.5) <= CLOSED_FORM_TOLERANCE) {
                const float r = h / a;
                const float r2 = r * r;
                const double e = expf(-r);
                return static_cast<float>(
                    static_cast<double>(c) *
                    ((static_cast<double>(r) + 1.0) + static_cast<double>(r2) / 3.0) * e);
            }
            // Other shapes go to the general form with the lag scaled by the range.
            return MATERN_GENERAL_FORM(c, h / a, nu);
        }
        case MODEL_TPV_EXPONENTIAL: {
            float upper, lower;
            // The covariance is the difference of two evaluations, with the range as the upper
            // bound and lower_cut as the lower, mirroring the zero-distance term.
            TPV_COVARIANCE_EXP(h, c, a, shape, upper);
            TPV_COVARIANCE_EXP(h, c, lower_cut, shape, lower);
            return upper - lower;
        }
        case MODEL_TPV_GAUSSIAN: {
            float upper, lower;
            TPV_COVARIANCE_GAUSS(h, c, a, shape, upper);
            TPV_COVARIANCE_GAUSS(h, c, lower_cut, shape, lower);
            return upper - lower;
        }
        default:
            return 0.0f;
    }
}

}  // namespace

// variogram is 1-based. The base offset is computed in 64 bits so the product with max_structures
// cannot overflow int32. shape and lower_cut are shared by every structure.
float MODEL_MAX_COVARIANCE(std::int32_t variogram, const std::int32_t* structure_counts,
                           std::int32_t max_structures, const float* nuggets,
                           const std::int32_t* model_codes, const float* sills,
                           const float* ranges, float shape, float lower_cut) {
    float cmax = nuggets[variogram - 1];
    const std::int64_t base = static_cast<std::int64_t>(variogram - 1) * max_structures;
    for (std::int32_t k = 1; k <= structure_counts[variogram - 1]; ++k) {
        const std::int64_t i = base + k - 1;
        cmax = add_structure_max(cmax, model_codes[i], sills[i], ranges[i], shape, lower_cut);
    }
    return cmax;
}

void MODEL_COVARIANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                      std::int32_t variogram, const std::int32_t* structure_counts,
                      std::int32_t max_structures, const float* nuggets,
                      const std::int32_t* model_codes, const float* sills, const float* ranges,
                      std::int32_t first_matrix, std::int32_t matrix_count,
                      const double* matrices, float& max_covariance, float& covariance,
                      float shape, float lower_cut) {
    const float cmax = MODEL_MAX_COVARIANCE(variogram, structure_counts, max_structures, nuggets,
                                            model_codes, sills, ranges, shape, lower_cut);
    max_covariance = cmax;

    // The first structure uses first_matrix.
    double h2 = ANISOTROPIC_SQ_DISTANCE(x1, y1, z1, x2, y2, z2, first_matrix, matrix_count,
                                        matrices);
    // The test is made on the float-rounded squared distance. Coincident points get the maximum,
    // not the sum of the structures at h = 0.
    if (static_cast<float>(h2) < 1e-10f) {
        covariance = cmax;
        return;
    }
    float cova = 0.0f;
    const std::int64_t base = static_cast<std::int64_t>(variogram - 1) * max_structures;
    for (std::int32_t k = 1; k <= structure_counts[variogram - 1]; ++k) {
        const std::int64_t i = base + k - 1;
        if (k > 1) {
            // Structure k uses matrix first_matrix + k - 1, capped at matrix_count, so structures
            // beyond the last matrix reuse it.
            const std::int32_t m = std::min(first_matrix + k - 1, matrix_count);
            h2 = ANISOTROPIC_SQ_DISTANCE(x1, y1, z1, x2, y2, z2, m, matrix_count, matrices);
        }
        // The square root is taken in double and then rounded to float.
        const float h = static_cast<float>(std::sqrt(h2));
        cova = cova + structure_covariance(model_codes[i], sills[i], ranges[i], h, shape,
                                           lower_cut);
    }
    covariance = cova;
}

void MODEL_COVARIANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                      const COVARIANCE_MODEL& model, const ROTATION_MATRICES& matrices,
                      float& max_covariance, float& covariance) {
    // The record holds room for one structure.
    const std::int32_t structures = model.STRUCTURE_COUNT >= 1 ? 1 : 0;
    // Single fields are passed as arrays of length one, with a1 as the range. A STRUCTURE_COUNT of
    // 0 or less leaves only the nugget, and a count above 1 is treated as 1.
    MODEL_COVARIANCE(x1, y1, z1, x2, y2, z2, 1, &structures, 1, &model.NUGGET,
                     &model.MODEL_CODE, &model.SILL, &model.a1, COVARIANCE_MATRIX,
                     ROTATION_MATRICES::COUNT, matrices.VALUES, max_covariance, covariance,
                     model.SHAPE_PARAM, model.a1_lower);
}

void MODEL_COVARIANCE(float x1, float y1, float z1, float x2, float y2, float z2,
                      COVARIANCE_MODEL& model, const ROTATION_MATRICES& matrices,
                      float& covariance) {
    float cmax;
    // The cast to const selects the overload above instead of calling this one again.
    MODEL_COVARIANCE(x1, y1, z1, x2, y2, z2, static_cast<const COVARIANCE_MODEL&>(model),
                     matrices, cmax, covariance);
    // The zero-lag maximum is stored in the record alongside the returned covariance.
    model.MAX_COVARIANCE = cmax;
}

}  // namespace vostik
