/*
 * Expands a column-packed upper triangle into a full n-by-n column-major matrix. It zeroes the
 * matrix first and writes each packed element to both mirrored places; n <= 0 writes nothing.
 */
#include "engine/unpack_symmetric.h"

namespace vostik {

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
