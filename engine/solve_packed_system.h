#pragma once
// Gaussian elimination without pivoting on a symmetric system held as its
// packed upper triangle (element (i, j), i <= j, at position i + j(j - 1)/2
// counted from 1), in double precision.
#include <cstdint>

namespace vostik {

// The pivot tolerance: the single-precision 1e-7 widened to double.
inline constexpr double PACKED_PIVOT_TOLERANCE = static_cast<double>(1e-7f);

// Solves the n x n packed system held in `matrix` for `right_hand_sides`
// right-hand sides stored one after the other in `rhs` (n values each); the
// solutions go to `solution` in the same layout. Only one matrix per call is
// supported (number_of_matrices must be 1). The matrix and the right-hand
// sides are overwritten by the elimination.
//
// status: -1 when n <= 1 or number_of_matrices != 1 (nothing is solved and the
// solution is left untouched); k when the pivot of elimination step k is below
// the tolerance in magnitude; n when the last diagonal element after
// elimination is; 0 on success.
void SOLVE_PACKED_SYSTEM(std::int32_t number_of_matrices, std::int32_t n,
                         std::int32_t right_hand_sides, double* matrix, double* rhs,
                         double* solution, std::int32_t& status);

// Position (from 0) of element (i, j), 1 <= i <= j, of a packed matrix.
inline std::int64_t packed_index(std::int64_t i, std::int64_t j) {
    return i + j * (j - 1) / 2 - 1;
}

}  // namespace vostik
