#pragma once
#include <cstdint>

namespace vostik {

// Flush-to-zero for results and denormals-are-zero for operands, on the
// calling thread (each program at its start and each worker thread).
void SET_FLOAT_MODE();

// The calling thread's floating-point control state, and setting a thread to
// a state taken from another: a worker that starts with its caller's mode
// computes exactly as the caller would.
std::uint32_t CURRENT_FLOAT_MODE();
void APPLY_FLOAT_MODE(std::uint32_t mode);

}  // namespace vostik
