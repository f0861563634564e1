#pragma once
// How much more memory the process can hold right now.
#include <cstdint>

namespace vostik {

// Bytes that a new request can still be given without pushing the machine
// into swapping out of existence: the kernel's estimate of available memory
// plus free swap, and no more than the room left under the memory limit of
// the process's control group or under its address-space limit (ulimit -v).
// -1 when the system does not tell.
std::int64_t MEMORY_AVAILABLE();

}  // namespace vostik
