#pragma once
// The theoretical variogram of the project's covariance model: the
// covariance COVA and the variogram V_TH = s - COVA (s the model's sill) at
// the distances D_TH, in single precision. Only a1 (or the TPV cut-off
// lengths) enters: anisotropy ratios and angles play no part, and the nugget
// only at a zero distance of the Matern model.
#include <cstdint>
#include <vector>

namespace vostik {

struct VariogramModel {
    std::int32_t COV_TYPE = 0;  // 1 exponential, 3 spherical, 4 Gaussian, 5 Matern,
                                // 6 TPV exponential modes, 7 TPV Gaussian modes
    float SILL_1 = 0.0f;        // first slot of the sill: read by the TPV models
    float SILL_2 = 0.0f;        // second slot: read by the models 1 to 5
    float NUGGET = 0.0f;
    float a1 = 0.0f;            // length of the models 1 to 5
    float MATERN_SHAPE = 0.0f;
    float LOWER_CUT = 0.0f, UPPER_CUT = 0.0f, HURST = 0.0f;
};

// The sill s of the curve: SILL for the models 1 to 5, the TPV variance
// 1/2 SILL/HURST (UPPER_CUT^(2 HURST) - LOWER_CUT^(2 HURST)) for 6 and 7;
// 0 for any other model code. Also the console's theoretical variance.
float theoretical_sill(const VariogramModel& m);

// The covariance of the model at distance h (0 for an unknown model code).
float MODEL_COVA(const VariogramModel& m, float h);

// Number of points of the theoretical curve.
inline constexpr std::int32_t NB_THEO_POINTS = 100;

// The distances of the theoretical curve: (k - 1/2) * (D/100), k = 1..100.
std::vector<float> theoretical_distances(float D);

// V_TH and COVA at every distance of D_TH.
void COMP_COVA(const VariogramModel& m, const std::vector<float>& D_TH,
               std::vector<float>& V_TH, std::vector<float>& COVA);

}  // namespace vostik
