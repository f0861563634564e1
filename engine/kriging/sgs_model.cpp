/*
 * Copies one model's parameters into the model record, then builds its two rotation matrices: the
 * covariance matrix from the model's angles and ratios, and the search matrix from the search's.
 * configure must run first, since SET_MATRICES reads what it stored.
 */
#include "engine/kriging/sgs_model.h"

namespace vostik {

void SgsModel::configure(const SgsModelParameters& p) {
    model_.STRUCTURE_COUNT = 1;
    model_.MODEL_CODE = p.MODEL_CODE;
    model_.theta_1 = p.theta[0];
    model_.theta_2 = p.theta[1];
    model_.theta_3 = p.theta[2];
    model_.a1 = p.a1;
    model_.RATIO_2 = p.ratios[0];
    model_.RATIO_3 = p.ratios[1];
    model_.NUGGET = p.NUGGET;
    model_.SILL = p.SILL;
    model_.SHAPE_PARAM = p.SHAPE_PARAM;
    model_.a1_lower = p.a1_lower;
}

void SgsModel::SET_MATRICES(const float search_angles[3], const float search_ratios[2]) {
    SET_ROTATION_MATRIX(model_.theta_1, model_.theta_2, model_.theta_3, model_.RATIO_2,
                        model_.RATIO_3, COVARIANCE_MATRIX, matrices_);
    // Records which of matrices_ the search uses.
    model_.SEARCH_MATRIX_NUMBER = SEARCH_MATRIX;
    SET_ROTATION_MATRIX(search_angles[0], search_angles[1], search_angles[2], search_ratios[0],
                        search_ratios[1], SEARCH_MATRIX, matrices_);
}

}  // namespace vostik
