#pragma once
// Expansion of a packed symmetric matrix (upper triangle column by column)
// into a full matrix stored column after column.
#include <cstdint>

namespace vostik {

// full: n x n doubles, written (element (i, j) at (i - 1) + (j - 1) n);
// packed: n(n + 1)/2 doubles, read. Nothing happens when n <= 0.
void UNPACK_SYMMETRIC(double* full, const double* packed, std::int32_t n);

}  // namespace vostik
