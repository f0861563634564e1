#include "engine/kriging/packed_elimination.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vostik {

namespace {

constexpr int BLOCK = 4;  // elimination steps treated together

inline double* column(double* a, std::int64_t j) { return a + j * (j + 1) / 2; }
inline const double* column(const double* a, std::int64_t j) { return a + j * (j + 1) / 2; }

// Several variants of the hot loops are compiled; the loader picks the widest
// the CPU offers. Every variant performs the same element operations.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define VOSTIK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VOSTIK_VECTOR_CLONES
#endif
// The loops below are inlined into each variant, so they are compiled for it.
#if defined(__GNUC__)
#define VOSTIK_INLINE inline __attribute__((always_inline))
#else
#define VOSTIK_INLINE inline
#endif

// Rows first .. last (0-based, inclusive) of one column v receive the updates
// of the S steps k0 .. k0 + S - 1 in order: v_i = v_i - F_s[i] * p_s, with p_s
// the column's element in pivot row k0 + s.
template <int S>
VOSTIK_INLINE void update_rows(double* __restrict v, const double* __restrict F, std::int64_t n,
                        std::int64_t k0, std::int64_t first, std::int64_t last) {
    double p[S];
    const double* __restrict f[S];
    for (int s = 0; s < S; ++s) {
        p[s] = v[k0 + s];
        f[s] = F + s * n;
    }
    for (std::int64_t i = first; i <= last; ++i) {
        double e = v[i];
        for (int s = 0; s < S; ++s) e = e - f[s][i] * p[s];
        v[i] = e;
    }
}

// Every element below the pivot rows (rows `first` and down, first = k0 + S
// normally) receives the updates of steps k0 .. k0 + S - 1.
template <int S>
VOSTIK_INLINE void trailing(double* a, double* b, std::int64_t n, std::int32_t nrhs, const double* F,
                     std::int64_t k0, std::int64_t first) {
    for (std::int64_t j = first; j < n; ++j) update_rows<S>(column(a, j), F, n, k0, first, j);
    for (std::int32_t r = 0; r < nrhs; ++r) update_rows<S>(b + r * n, F, n, k0, first, n - 1);
}

VOSTIK_VECTOR_CLONES
void trailing_update(double* a, double* b, std::int64_t n, std::int32_t nrhs, const double* F,
                     std::int64_t k0, int S, std::int64_t first) {
    switch (S) {
        case 1: trailing<1>(a, b, n, nrhs, F, k0, first); break;
        case 2: trailing<2>(a, b, n, nrhs, F, k0, first); break;
        case 3: trailing<3>(a, b, n, nrhs, F, k0, first); break;
        case 4: trailing<4>(a, b, n, nrhs, F, k0, first); break;
        default: break;
    }
}

// Steps k0 .. k0 + S - 1 (pivot rows k0 .. first - 1, first = k0 + S) on the
// columns first .. n - 1 and the right-hand sides, once the pivot columns
// k0 .. first - 1 are done: column by column, the pivot rows of the column
// first (element (k0 + p, j) receives steps k0 .. k0 + p - 1), then the
// column's factors F[s*n + j]; then every row from `first` down receives the
// S updates in order.
template <int S>
VOSTIK_INLINE void fused_steps(double* a, double* b, std::int64_t n, std::int32_t nrhs, double* F,
                        const double* inv, std::int64_t k0) {
    const std::int64_t first = k0 + S;
    // The factors of the pivot rows themselves, the same for every column:
    // c[s][p] = F[s*n + k0 + p].
    double c[S][S] = {};
    for (int s = 0; s < S; ++s)
        for (int p = s + 1; p < S; ++p) c[s][p] = F[s * n + k0 + p];
    auto pivot_rows = [&](double* v, double* e) {
        for (int p = 0; p < S; ++p) {
            double x = v[k0 + p];
            for (int s = 0; s < p; ++s) x = x - c[s][p] * e[s];
            e[p] = x;
            v[k0 + p] = x;
        }
    };
    // The pivot rows and factors of all columns first (short chains that
    // overlap from column to column), then the long updates.
    for (std::int64_t j = first; j < n; ++j) {
        double e[S];
        pivot_rows(column(a, j), e);
        for (int s = 0; s < S; ++s) F[s * n + j] = e[s] * inv[s];
    }
    for (std::int64_t j = first; j < n; ++j) update_rows<S>(column(a, j), F, n, k0, first, j);
    for (std::int32_t r = 0; r < nrhs; ++r) {
        double* v = b + r * n;
        double e[S];
        pivot_rows(v, e);
        update_rows<S>(v, F, n, k0, first, n - 1);
    }
}

VOSTIK_VECTOR_CLONES
void block_steps(double* a, double* b, std::int64_t n, std::int32_t nrhs, double* F,
                 const double* inv, std::int64_t k0, int S) {
    switch (S) {
        case 1: fused_steps<1>(a, b, n, nrhs, F, inv, k0); break;
        case 2: fused_steps<2>(a, b, n, nrhs, F, inv, k0); break;
        case 3: fused_steps<3>(a, b, n, nrhs, F, inv, k0); break;
        case 4: fused_steps<4>(a, b, n, nrhs, F, inv, k0); break;
        default: break;
    }
}

// The pivot rows k0 .. first - 1 of columns j_begin .. n - 1 (and of the
// right-hand sides when with_rhs): element (p, j) receives the steps
// k0 .. min(p, k0 + active) - 1 in order, and the factor of every active
// step s for row j, F[s*n + j] = a_(k0+s),j * inv[s], is taken as soon as
// that element is final. A pivot column j = k0 + s (s < active) yields
// inv[s]; a pivot below the tolerance ends the sweep there and returns its
// step s, else the sweep returns -1. The columns are walked in order, so a
// factor F[s*n + p] is always ready before row p of a later column needs it.
int pivot_sweep(double* a, double* b, std::int64_t n, std::int32_t nrhs, double* F, double* inv,
                std::int64_t k0, int active, std::int64_t first, std::int64_t j_begin,
                std::int64_t j_end, bool with_rhs, double tolerance, std::int64_t& stopped_at) {
    for (std::int64_t j = j_begin; j < j_end; ++j) {
        double* v = column(a, j);
        const std::int64_t last = std::min(j, first - 1);
        if (active > 0 && k0 < j) F[j] = v[k0] * inv[0];
        for (std::int64_t p = k0 + 1; p <= last; ++p) {
            const int steps = static_cast<int>(std::min<std::int64_t>(p - k0, active));
            double e = v[p];
            for (int s = 0; s < steps; ++s) e = e - F[s * n + p] * v[k0 + s];
            v[p] = e;
            if (p - k0 < active && p < j) F[(p - k0) * n + j] = e * inv[p - k0];
        }
        const std::int64_t s_pivot = j - k0;
        if (s_pivot < active) {
            if (std::fabs(v[j]) < tolerance) {
                stopped_at = j;
                return static_cast<int>(s_pivot);
            }
            inv[s_pivot] = 1.0 / v[j];
        }
    }
    for (std::int32_t r = 0; with_rhs && r < nrhs; ++r) {
        double* v = b + r * n;
        for (std::int64_t p = k0 + 1; p < first; ++p) {
            const int steps = static_cast<int>(std::min<std::int64_t>(p - k0, active));
            double e = v[p];
            for (int s = 0; s < steps; ++s) e = e - F[s * n + p] * v[k0 + s];
            v[p] = e;
        }
    }
    return -1;
}

}  // namespace

std::int32_t PACKED_ELIMINATION(std::int32_t n32, std::int32_t nrhs, double* a, double* b,
                                double tolerance) {
    const std::int64_t n = n32;
    // The factors of the steps of one block, F[s*n + i] = f_i of step k0 + s.
    // Kept per thread, grown once: nothing is allocated per call.
    thread_local std::vector<double> factors;
    if (factors.size() < static_cast<std::size_t>(BLOCK * n)) factors.resize(static_cast<std::size_t>(BLOCK * n));
    double* F = factors.data();
    double inv[BLOCK] = {};

    for (std::int64_t k0 = 0; k0 < n - 1; k0 += BLOCK) {
        const int S = static_cast<int>(std::min<std::int64_t>(BLOCK, n - 1 - k0));
        const std::int64_t first = k0 + S;  // first row below the pivot rows
        std::int64_t stopped_at = -1;
        // The pivot columns: their pivot rows, factors and pivots.
        const int failed = pivot_sweep(a, b, n, nrhs, F, inv, k0, S, first, k0, first, false,
                                       tolerance, stopped_at);
        if (failed >= 0) {
            // Step k0 + failed has no usable pivot. Complete the steps before
            // it on the rest of the matrix, so that the matrix holds what
            // those steps make of it, and report the step.
            pivot_sweep(a, b, n, nrhs, F, inv, k0, failed, first, stopped_at + 1, n, true,
                        tolerance, stopped_at);
            trailing_update(a, b, n, nrhs, F, k0, failed, first);
            return static_cast<std::int32_t>(k0 + failed + 1);
        }
        block_steps(a, b, n, nrhs, F, inv, k0, S);
    }
    if (std::fabs(column(a, n - 1)[n - 1]) < tolerance) return n32;
    return 0;
}

void PACKED_BACK_SUBSTITUTION(std::int32_t n32, std::int32_t nrhs, const double* a,
                              const double* b, double* x) {
    const std::int64_t n = n32;
    for (std::int32_t r = 0; r < nrhs; ++r) {
        const double* br = b + r * n;
        double* xr = x + r * n;
        xr[n - 1] = br[n - 1] * (1.0 / column(a, n - 1)[n - 1]);
        for (std::int64_t i = n - 2; i >= 0; --i) {
            double sum = 0.0;
            for (std::int64_t j = i + 1; j < n; ++j) sum += column(a, j)[i] * xr[j];
            xr[i] = (br[i] - sum) * (1.0 / column(a, i)[i]);
        }
    }
}

void SOLVE_PACKED_SYSTEM(std::int32_t number_of_matrices, std::int32_t n,
                         std::int32_t right_hand_sides, double* a, double* b, double* x,
                         std::int32_t& status) {
    if (n <= 1 || number_of_matrices != 1) {
        status = -1;
        return;
    }
    const std::int32_t nrhs = right_hand_sides < 1 ? 1 : right_hand_sides;
    // Forward elimination on the upper triangle only: step k subtracts
    // f_i * a_kj from every a_ij (k < i <= j) with f_i = a_ki * (1/a_kk), and
    // f_i * b_k from b_i; every element receives its updates in the order of k.
    status = PACKED_ELIMINATION(n, nrhs, a, b, PACKED_PIVOT_TOLERANCE);
    if (status != 0) return;
    // Back substitution: x_n = b_n (1/a_nn), x_i = (b_i - sum_{j>i} a_ij x_j)(1/a_ii).
    PACKED_BACK_SUBSTITUTION(n, nrhs, a, b, x);
}

void UNPACK_SYMMETRIC(double* full, const double* packed, std::int32_t n) {
    if (n <= 0) return;
    const std::int64_t nn = n;
    for (std::int64_t e = 0; e < nn * nn; ++e) full[e] = 0.0;
    std::int64_t k = 0;
    for (std::int64_t j = 1; j <= nn; ++j) {
        for (std::int64_t i = 1; i <= j; ++i, ++k) {
            full[(i - 1) + (j - 1) * nn] = packed[k];
            full[(j - 1) + (i - 1) * nn] = packed[k];
        }
    }
}

}  // namespace vostik
