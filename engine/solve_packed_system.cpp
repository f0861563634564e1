#include "engine/solve_packed_system.h"

#include "engine/packed_elimination.h"

namespace vostik {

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
    // f_i * b_k from b_i; every element receives its updates in the order of
    // k (see PACKED_ELIMINATION for the blocked, vectorized form).
    status = PACKED_ELIMINATION(n, nrhs, a, b, PACKED_PIVOT_TOLERANCE);
    if (status != 0) return;
    // Back substitution: x_n = b_n (1/a_nn), x_i = (b_i - sum_{j>i} a_ij x_j)(1/a_ii).
    PACKED_BACK_SUBSTITUTION(n, nrhs, a, b, x);
}

}  // namespace vostik
