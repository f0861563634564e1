#pragma once
// The parameters of one run, as inputdata.dat carries them.
#include <array>
#include <cstdint>
#include <string>

namespace vostik {

// A 128-bit signed integer, for products of 32- and 64-bit counts that must
// not wrap.
__extension__ typedef __int128 WideInteger;

// The decimal digits of a 128-bit integer (std::to_string stops at 64 bits).
inline std::string wide_integer_text(WideInteger v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    std::string digits;
    while (v != 0) {
        const int d = static_cast<int>(v % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return negative ? "-" + digits : digits;
}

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

    // NX * NY * NZ, formed in 128 bits so that it never wraps (three 32-bit
    // factors need at most 94 bits).
    WideInteger exact_cell_count() const {
        return static_cast<WideInteger>(NX) * static_cast<WideInteger>(NY) * static_cast<WideInteger>(NZ);
    }
    // The same, held to the 64-bit range: a grid beyond it is refused by the
    // input checks, so a checked run sees the exact count.
    std::int64_t cell_count() const {
        const WideInteger c = exact_cell_count();
        if (c > INT64_MAX) return INT64_MAX;
        if (c < INT64_MIN) return INT64_MIN;
        return static_cast<std::int64_t>(c);
    }
};

// File numbers of the generator's fixed files.
inline constexpr int INPUT_UNIT = 1;   // inputdata.dat, while it is read
inline constexpr int DEBUG_UNIT = 2;   // Debug.info, the whole run
inline constexpr const char* INPUT_FILE_NAME = "inputdata.dat";

}  // namespace vostik
