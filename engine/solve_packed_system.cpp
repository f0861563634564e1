#include "engine/solve_packed_system.h"

#include <cmath>

namespace vostik {

void SOLVE_PACKED_SYSTEM(std::int32_t number_of_matrices, std::int32_t n,
                         std::int32_t right_hand_sides, double* a, double* b, double* x,
                         std::int32_t& status) {
    if (n <= 1 || number_of_matrices != 1) {
        status = -1;
        return;
    }
    const std::int32_t nrhs = right_hand_sides < 1 ? 1 : right_hand_sides;
    auto A = [a](std::int64_t i, std::int64_t j) -> double& { return a[packed_index(i, j)]; };

    // Forward elimination on the upper triangle only.
    for (std::int32_t k = 1; k <= n - 1; ++k) {
        const double akk = A(k, k);
        if (std::fabs(akk) < PACKED_PIVOT_TOLERANCE) {
            status = k;
            return;
        }
        const double inv = 1.0 / akk;
        for (std::int32_t i = k + 1; i <= n; ++i) {
            const double f = A(k, i) * inv;
            for (std::int32_t j = i; j <= n; ++j) A(i, j) -= f * A(k, j);
            for (std::int32_t r = 0; r < nrhs; ++r) {
                double* br = b + static_cast<std::int64_t>(r) * n;
                br[i - 1] -= f * br[k - 1];
            }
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
