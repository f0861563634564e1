#pragma once
// The floating-point mode of both programs: flush-to-zero for results and
// denormals-are-zero for operands, so that a number too small for a normal
// float or double computes the same on every CPU.
#include <cstdint>

namespace vostik::fileio {

// Switches the mode on for the calling thread: each program at its start and
// each worker thread it starts.
void set_float_mode();

// The calling thread's floating-point control state, and setting a thread to
// a state taken from another: a worker that starts with its caller's mode
// computes exactly as the caller would.
std::uint32_t current_float_mode();
void apply_float_mode(std::uint32_t mode);

}  // namespace vostik::fileio
