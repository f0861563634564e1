// The values a new project starts from.
#include "frontend/project.h"

namespace vostik {

std::int32_t MODEL_CODE_OF_ITEM(std::int32_t item) {
    // The list has no entry for code 2: items 2 to 6 stand for codes 3 to 7.
    return item == 1 ? 1 : item + 1;
}

void NEW_PROJECT_DEFAULTS(PROJECT_PARAMETERS& p, std::int32_t cov_type) {
    p.XMAX = 100.0f; p.YMAX = 80.0f; p.ZMAX = 0.1f;
    p.NX = 40; p.NY = 40; p.NZ = 1;
    p.SILL = 1.0f; p.SILL_2 = 1.0f; p.NUGGET = 0.0f;
    p.a1 = 1.2f; p.a2 = 1.2f; p.a3 = 1.2f;
    p.MATERN_SCALE = 1.0f; p.MATERN_SHAPE = 0.666f;
    p.LOWER_CUT = 5.0f; p.UPPER_CUT = 80.0f; p.HURST = 0.333f;
    p.theta_1 = 0.0f; p.theta_2 = 0.0f; p.theta_3 = 0.0f;
    p.Y_SCHEME = 0; p.alpha = 1.25f;
    p.NMC = 1;
    p.NB_MEAS = 0;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    p.COV_TYPE = cov_type;
    // DX, DY, DZ and seed are left alone: the run computes them.
}

}  // namespace vostik
