#pragma once
// The covariance model of a run as the simulation uses it: the
// COVARIANCE_MODEL record with its two rotation matrices (number 1 for the
// covariance anisotropy, number 2 for the search ellipsoid). Configured once
// for the run; after that it only answers, so every thread reads the one
// model of the run.
#include <cstdint>

#include "covariance/covariance_model.h"
#include "covariance/rotation.h"

namespace vostik {

struct SgsModelParameters {
    std::int32_t MODEL_CODE = MODEL_EXPONENTIAL;
    float NUGGET = 0.0f, SILL = 1.0f, a1 = 1.0f;
    float theta[3] = {0.0f, 0.0f, 0.0f};
    float ratios[2] = {1.0f, 1.0f};  // a2/a1, a3/a1
    float SHAPE_PARAM = 0.0f, a1_lower = 0.0f;
};

class SgsModel {
public:
    // Every field of the record that the run's parameters fix: the structure
    // count (1), the model code, nugget, sill, correlation length, angles,
    // anisotropy ratios, shape parameter and lower cut-off length. The
    // maximum covariance is left to MODEL_COVARIANCE and the search-matrix
    // number to SET_MATRICES.
    void configure(const SgsModelParameters& p);
    // Matrix 1 from the model's angles and ratios; the search-matrix field
    // becomes 2; matrix 2 from the search angles and ratios.
    void SET_MATRICES(const float search_angles[3], const float search_ratios[2]);
    // MODEL_COVARIANCE between two points through matrix 1 (its covariance
    // at distance 0, MAX_COVARIANCE, is the table's zero-offset entry).
    float covariance(float x1, float y1, float z1, float x2, float y2, float z2) const {
        float max_covariance = 0.0f, c = 0.0f;
        MODEL_COVARIANCE(x1, y1, z1, x2, y2, z2, model_, matrices_, max_covariance, c);
        return c;
    }
    // The squared search distance through matrix 2.
    double search_sq_distance(float x1, float y1, float z1, float x2, float y2, float z2) const {
        return ANISOTROPIC_SQ_DISTANCE(x1, y1, z1, x2, y2, z2, model_.SEARCH_MATRIX_NUMBER,
                                       matrices_);
    }
    const COVARIANCE_MODEL& record() const { return model_; }
    const ROTATION_MATRICES& matrices() const { return matrices_; }

private:
    COVARIANCE_MODEL model_;
    ROTATION_MATRICES matrices_;
};

}  // namespace vostik
