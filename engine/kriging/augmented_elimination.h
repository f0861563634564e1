#pragma once
// The kriging solve, SOLVE_PACKED_SYSTEM, on the solver's own layout.
//
// A system of n equations is held as the rows of the augmented matrix
// [A | b], row i (from 0) at a + i * ld: the upper triangle A(i, j), j >= i,
// at column j and the right-hand side at column n. The row length ld is a
// multiple of 8 and a is 64-byte aligned, so every row starts on a vector
// boundary. The storage has augmented_row_count(n) rows (whole groups of
// four; the rows beyond n and the columns beyond n must hold finite values,
// zeros when filled). The elements left of the diagonal are never read for
// the result (only the 8-aligned stretch before the diagonal is touched as
// scratch) and should hold finite values.
//
// SOLVE_PACKED_SYSTEM performs Gaussian elimination without pivoting and
// back substitution with exactly the operations of the literal algorithm,
// in the literal order for every element:
//   step k = 1 .. n - 1: if |a_kk| < tolerance, status k; for each row i > k,
//     f = a_ki * (1 / a_kk); a_ij = a_ij - f * a_kj (j = i .. n); b_i = b_i - f * b_k;
//   if |a_nn| < tolerance, status n;
//   x_n = b_n * (1 / a_nn); x_i = (b_i - sum) * (1 / a_ii), the sum of a_ij x_j
//     accumulated from j = n down to i + 1, starting from 0 (the order
//     leaves all but the last term of a row free of the unknown just found).
// The bits of the status and of x are the same on every processor and with
// every variant. The matrix is overwritten; after a non-zero status its
// contents are unspecified and x is untouched.
#include <cstdint>
#include <vector>

namespace vostik {

// The pivot tolerance: the single-precision 1e-7 widened to double.
inline constexpr double PACKED_PIVOT_TOLERANCE = static_cast<double>(1e-7f);

// The longest row (in doubles) the compiled variants' buffers of factors,
// reciprocal pivots and unknowns hold.
inline constexpr std::int64_t AUGMENTED_MAX_ROW = 256;
// The most equations a system may have: a row of n equations holds n + 1
// values rounded up to a whole vector of eight, and the buffers indexed by
// row keep a vector of eight to spare beyond the last row.
inline constexpr std::int32_t AUGMENTED_MAX_EQUATIONS = static_cast<std::int32_t>(AUGMENTED_MAX_ROW) - 8;

// Doubles per row for n equations: n + 1 rounded up to a multiple of 8.
constexpr std::int64_t augmented_row_length(std::int32_t n) {
    return (static_cast<std::int64_t>(n) + 1 + 7) & ~std::int64_t{7};
}
// Rows held for n equations: n rounded up to a multiple of 4.
constexpr std::int64_t augmented_row_count(std::int32_t n) {
    return (static_cast<std::int64_t>(n) + 3) & ~std::int64_t{3};
}
static_assert(augmented_row_length(AUGMENTED_MAX_EQUATIONS) <= AUGMENTED_MAX_ROW &&
                  augmented_row_count(AUGMENTED_MAX_EQUATIONS) + 8 <= AUGMENTED_MAX_ROW,
              "every row and every row index of the largest system fits the kernels' buffers");

// Aligned storage for systems of up to `max_equations` equations; grown once.
class AugmentedStorage {
public:
    explicit AugmentedStorage(std::int32_t max_equations = 0) { reserve(max_equations); }
    void reserve(std::int32_t max_equations);
    // The storage, 64-byte aligned (its contents are kept between calls).
    double* data();

private:
    std::vector<double> buffer_;
};

// Solves the n-equation system (1 <= n <= AUGMENTED_MAX_EQUATIONS) held in
// `a` with row length ld = augmented_row_length(n); the solution goes to x
// (n values). Returns 0, the 1-based step whose pivot is below `tolerance`
// in magnitude, or n when the last diagonal element is.
std::int32_t SOLVE_PACKED_SYSTEM(std::int32_t n, std::int64_t ld, double* a, double* x,
                                 double tolerance);

// The compiled variants of the solver. The widest one the processor offers
// is chosen when the program loads; tests and benchmarks may force another.
enum class EliminationVariant { plain, avx2, avx512 };
bool elimination_variant_available(EliminationVariant variant);
EliminationVariant elimination_variant();
// Throws std::invalid_argument when the processor lacks the variant. Not to
// be called while another thread solves.
void set_elimination_variant(EliminationVariant variant);
const char* elimination_variant_name(EliminationVariant variant);

}  // namespace vostik
