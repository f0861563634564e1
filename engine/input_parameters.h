#pragma once
// The parameters of one run, as inputdata.dat carries them.
#include <array>
#include <cstdint>

namespace vostik {

struct InputParameters {
    std::int32_t NX = 0, NY = 0, NZ = 0;      // cells along x, y, z
    double DX = 0, DY = 0, DZ = 0;            // cell sizes
    std::int32_t NB_MEAS = 0;                 // number of measurements of G
    std::int32_t COV_TYPE = 0;                // 1, 3, 4, 5, 6, 7
    double SILL = 0, NUGGET = 0, SHAPE_PARAM = 0;
    double a1 = 0, a2 = 0, a3 = 0, a1_lower = 0;
    double theta_1 = 0, theta_2 = 0, theta_3 = 0;  // degrees
    std::int32_t NMC = 0;                     // number of realizations
    std::int32_t seed = 0;
    // mean, covariance, variance, realizations: 0 none, 1 text, 2 unformatted
    std::array<std::int32_t, 4> OUTPUT_OPTIONS{};
    std::int32_t Y_SCHEME = 0;                // 0 or less: no Y field; 1, 2
    double alpha = 0;

    // NX * NY * NZ in 64 bits (never wraps).
    std::int64_t cell_count() const {
        return std::int64_t{NX} * std::int64_t{NY} * std::int64_t{NZ};
    }
};

// File numbers of the generator's fixed files.
inline constexpr int INPUT_UNIT = 1;   // inputdata.dat, while it is read
inline constexpr int DEBUG_UNIT = 2;   // Debug.info, the whole run
inline constexpr const char* INPUT_FILE_NAME = "inputdata.dat";

}  // namespace vostik
