#include "engine/solve_packed_system.h"

#include <cmath>
#include <vector>

namespace vostik {

// The elimination is compiled twice, for processors with AVX2 and for all
// others, and chosen at load time. Neither form fuses multiply and add, so
// both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void SOLVE_PACKED_SYSTEM(std::int32_t number_of_matrices, std::int32_t n,
                         std::int32_t right_hand_sides, double* a, double* b, double* x,
                         std::int32_t& status) {
    if (n <= 1 || number_of_matrices != 1) {
        status = -1;
        return;
    }
    const std::int32_t nrhs = right_hand_sides < 1 ? 1 : right_hand_sides;
    auto A = [a](std::int64_t i, std::int64_t j) -> double& { return a[packed_index(i, j)]; };

    // Forward elimination on the upper triangle only. Step k subtracts
    // f_i * a_kj from every a_ij (k < i <= j) with f_i = a_ki * (1/a_kk); the
    // columns are walked top to bottom so that the inner loop runs over
    // consecutive storage. Every element receives its updates in the order of
    // k, as in the row-by-row form, so the results are the same.
    thread_local std::vector<double> factors;
    if (factors.size() < static_cast<std::size_t>(n) + 1) factors.resize(static_cast<std::size_t>(n) + 1);
    double* f = factors.data();
    for (std::int32_t k = 1; k <= n - 1; ++k) {
        const double akk = A(k, k);
        if (std::fabs(akk) < PACKED_PIVOT_TOLERANCE) {
            status = k;
            return;
        }
        const double inv = 1.0 / akk;
        for (std::int32_t i = k + 1; i <= n; ++i) f[i] = A(k, i) * inv;
        for (std::int32_t j = k + 1; j <= n; ++j) {
            double* __restrict column = a + packed_index(1, j) - 1;  // column[i] is a_ij
            const double* __restrict fr = f;
            const double akj = column[k];
            for (std::int32_t i = k + 1; i <= j; ++i) column[i] -= fr[i] * akj;
        }
        for (std::int32_t r = 0; r < nrhs; ++r) {
            double* br = b + static_cast<std::int64_t>(r) * n;
            const double bk = br[k - 1];
            for (std::int32_t i = k + 1; i <= n; ++i) br[i - 1] -= f[i] * bk;
        }
    }
    if (std::fabs(A(n, n)) < PACKED_PIVOT_TOLERANCE) {
        status = n;
        return;
    }
    status = 0;

    // Back substitution.
    for (std::int32_t r = 0; r < nrhs; ++r) {
        const double* br = b + static_cast<std::int64_t>(r) * n;
        double* xr = x + static_cast<std::int64_t>(r) * n;
        xr[n - 1] = br[n - 1] * (1.0 / A(n, n));
        for (std::int32_t i = n - 1; i >= 1; --i) {
            double sum = 0.0;
            for (std::int32_t j = i + 1; j <= n; ++j) sum += A(i, j) * xr[j - 1];
            xr[i - 1] = (br[i - 1] - sum) * (1.0 / A(i, i));
        }
    }
}

}  // namespace vostik
