// The theoretical covariance and variogram of every model of the front end.
#include "frontend/comp_cova.h"

#include <cmath>

#include "covariance/covariance_model.h"
#include "covariance/tpv_covariance.h"

namespace vostik {

namespace {

// nu compared with a closed-form shape in double, within the single-precision
// tolerance 1e-10 widened.
bool shape_is(float nu, double value) {
    // The float literal 1e-10f is widened to double, so the tolerance is that float's value; 0.5,
    // 1.5 and 2.5 are exact in float, so a shape set to one of them matches with a difference of
    // 0.
    return std::fabs(static_cast<double>(nu) - value) <= static_cast<double>(1e-10f);
}

float matern_cova(const VariogramModel& m, float h) {
    const float sill = m.SILL_2;
    // Distances under 1e-8 count as zero and return before x = h / a1 is formed, so the closed
    // forms below never see h = 0 and would otherwise give the full sill there.
    if (h < 1e-8f) return sill - m.NUGGET;
    const float x = h / m.a1;
    const float nu = m.MATERN_SHAPE;
    // For nu = 1/2 the Matern model reduces to the exponential one: at h = a1, x = 1 gives sill *
    // e^-1, about 0.368 * sill.
    if (shape_is(nu, 0.5)) return sill * expf(-x);
    if (shape_is(nu, 1.5)) {
        const float e = expf(-x);
        // The exponential is taken in single precision, but the product is formed in double and
        // rounded to float only once.
        return static_cast<float>(static_cast<double>(sill) * (1.0 + static_cast<double>(x)) *
                                  static_cast<double>(e));
    }
    if (shape_is(nu, 2.5)) {
        const float e = expf(-x);
        const float x2 = x * x;
        return static_cast<float>(static_cast<double>(sill) *
                                  (1.0 + static_cast<double>(x) + static_cast<double>(x2) / 3.0) *
                                  static_cast<double>(e));
    }
    // Any shape other than 0.5, 1.5 and 2.5 takes the general form, with nu passed in double.
    return MATERN_GENERAL_FORM(sill, x, static_cast<double>(nu));
}

}  // namespace

float theoretical_sill(const VariogramModel& m) {
    switch (m.COV_TYPE) {
        case 1: case 3: case 4: case 5:
            return m.SILL_2;
        case 6: case 7: {
            const float s = 2.0f * m.HURST;
            // With SILL_1 = 1, HURST = 0.5, UPPER_CUT = 10 and LOWER_CUT = 2, s = 1 and the sill
            // is 0.5 * 1 / 0.5 * (10 - 2) = 8.
            return 0.5f * m.SILL_1 / m.HURST * (powf(m.UPPER_CUT, s) - powf(m.LOWER_CUT, s));
        }
        default:
            return 0.0f;
    }
}

float MODEL_COVA(const VariogramModel& m, float h) {
    const float sill = m.SILL_2;
    switch (m.COV_TYPE) {
        case 1:
            // At h = a1 this gives sill / e, about 0.368 * sill.
            return sill * expf(-(h / m.a1));
        case 3: {
            const float x = h / m.a1;
            // For x = 0.5: 1 - 0.5 * (1.5 - 0.125) = 0.3125, so the covariance is 0.3125 * sill;
            // from x = 1 on it is exactly 0.
            if (x < 1.0f) return sill * (1.0f - x * (1.5f - 0.5f * (x * x)));
            return 0.0f;
        }
        case 4: {
            const float x = h / m.a1;
            return sill * expf(-(x * x));
        }
        case 5:
            return matern_cova(m, h);
        case 6: case 7: {
            const float s = 2.0f * m.HURST;
            float upper = 0.0f, lower = 0.0f;
            if (m.COV_TYPE == 6) {
                // The TPV covariance is the upper cut-off term minus the lower one, each returned
                // through the last argument.
                TPV_COVARIANCE_EXP(h, m.SILL_1, m.UPPER_CUT, s, upper);
                TPV_COVARIANCE_EXP(h, m.SILL_1, m.LOWER_CUT, s, lower);
            } else {
                TPV_COVARIANCE_GAUSS(h, m.SILL_1, m.UPPER_CUT, s, upper);
                TPV_COVARIANCE_GAUSS(h, m.SILL_1, m.LOWER_CUT, s, lower);
            }
            return upper - lower;
        }
        default:
            return 0.0f;
    }
}

std::vector<float> theoretical_distances(float D) {
    std::vector<float> d(static_cast<std::size_t>(NB_THEO_POINTS));
    // The step is D / 100 whatever NB_THEO_POINTS is; with D = 50 the step is 0.5 and the
    // distances run from 0.25 to 49.75, so h = 0 is never evaluated.
    const float step = D / 100.0f;
    for (std::int32_t k = 1; k <= NB_THEO_POINTS; ++k)
        d[static_cast<std::size_t>(k - 1)] = (static_cast<float>(k) - 0.5f) * step;
    return d;
}

void COMP_COVA(const VariogramModel& m, const std::vector<float>& D_TH,
               std::vector<float>& V_TH, std::vector<float>& COVA) {
    // The sill is computed once for all distances; for an unknown model code both it and COVA are
    // 0, so V_TH is 0 throughout.
    const float s = theoretical_sill(m);
    // Both outputs are resized to the size of D_TH and their old contents are dropped, so an empty
    // D_TH gives empty outputs.
    V_TH.assign(D_TH.size(), 0.0f);
    COVA.assign(D_TH.size(), 0.0f);
    for (std::size_t k = 0; k < D_TH.size(); ++k) {
        COVA[k] = MODEL_COVA(m, D_TH[k]);
        V_TH[k] = s - COVA[k];
    }
}

}  // namespace vostik
