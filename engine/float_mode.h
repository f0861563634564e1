#pragma once
namespace vostik {

// Flush-to-zero for results and denormals-are-zero for operands, on the
// calling thread (each program at its start and each worker thread).
void SET_FLOAT_MODE();

}  // namespace vostik
