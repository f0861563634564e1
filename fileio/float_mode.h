#pragma once
// The floating-point mode of both programs: flush-to-zero for results and
// denormals-are-zero for operands, so that a number too small for a normal
// float or double computes the same on every CPU.
#include <cstdint>
#include <limits>

namespace vostik::fileio {

// Switches the mode on for the calling thread: each program at its start and
// each worker thread it starts.
void set_float_mode();

// The calling thread's floating-point control state, and setting a thread to
// a state taken from another: a worker that starts with its caller's mode
// computes exactly as the caller would.
std::uint32_t current_float_mode();
void apply_float_mode(std::uint32_t mode);

// A double narrowed to float exactly as round-to-nearest does it, without
// the undefined behaviour a plain conversion has for values beyond the float
// range: a value from FLT_MAX up to half a unit beyond it gives FLT_MAX, one
// at that midpoint or further gives the infinity of its sign, NaN stays NaN.
// Every value within the range gives the same bits as static_cast<float>.
inline float narrow_to_float(double v) {
    constexpr double max = std::numeric_limits<float>::max();
    constexpr double overflow = 0x1.ffffffp127;  // FLT_MAX + half an ulp: rounds to infinity
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (v > max || v < -max) {
        if (v >= overflow) return inf;
        if (v <= -overflow) return -inf;
        return v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    return static_cast<float>(v);
}

}  // namespace vostik::fileio
