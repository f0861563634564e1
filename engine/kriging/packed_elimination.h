#pragma once
// Gaussian elimination without pivoting on a symmetric system held as its
// packed upper triangle (element (i, j), i <= j, at position i + j(j - 1)/2
// counted from 1), in double precision: the solver SOLVE_PACKED_SYSTEM, its
// two halves, and the expansion of a packed matrix into a full one.
//
// The two halves of the packed solver, in a form that runs near the speed of
// the machine while every element receives exactly the operations of plain
// Gaussian elimination without pivoting, in the same order:
//   step k (k = 1 .. n - 1): pivot test on a_kk; for every row i > k,
//     f_i = a_ki * (1 / a_kk); a_ij = a_ij - f_i * a_kj (i <= j <= n);
//     b_i = b_i - f_i * b_k;
//   back substitution: x_n = b_n * (1 / a_nn);
//     x_i = (b_i - sum_{j > i} a_ij x_j) * (1 / a_ii), the sum from j = i + 1
//     upward, starting from 0.
// The matrix is the packed upper triangle, element (i, j), i <= j, at position
// i + j(j - 1)/2 counted from 1, so a column is contiguous.
//
// The elimination treats four steps at a time: the four pivot rows are
// brought up to date first (they are only a thin strip), then every element
// below them receives its four updates, one after the other, in one pass
// over the column. The inner loops run over consecutive elements of a column
// with no dependence between elements, so they vectorize; vector and scalar
// instructions round each element operation alike, so the results are the
// same on every CPU.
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

// Expansion of a packed symmetric matrix (upper triangle column by column)
// into a full matrix stored column after column. full: n x n doubles,
// written (element (i, j) at (i - 1) + (j - 1) n); packed: n(n + 1)/2
// doubles, read. Nothing happens when n <= 0.
void UNPACK_SYMMETRIC(double* full, const double* packed, std::int32_t n);

// Forward elimination of the n x n packed matrix `a` with nrhs right-hand
// sides in `b` (n values each, one after the other), in place. Returns 0, or
// the step k whose pivot a_kk is below `tolerance` in magnitude (the matrix
// and right-hand sides then hold exactly what steps 1 .. k - 1 made of
// them), or n when the last diagonal element is below it. n >= 1.
std::int32_t PACKED_ELIMINATION(std::int32_t n, std::int32_t nrhs, double* a, double* b,
                                double tolerance);

// Back substitution of the eliminated system into x (n values per
// right-hand side).
void PACKED_BACK_SUBSTITUTION(std::int32_t n, std::int32_t nrhs, const double* a,
                              const double* b, double* x);

}  // namespace vostik
