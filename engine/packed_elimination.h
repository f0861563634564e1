#pragma once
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
