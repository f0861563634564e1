/*
 * Reads and sets the calling thread's SSE control register for flush-to-zero and
 * denormals-are-zero; on other targets the mode reads 0 and setting does nothing.
 */
#include "engine/float_mode.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace vostik {

void SET_FLOAT_MODE() {
#if defined(__SSE__) || defined(__x86_64__)
    // Bit 15: flush to zero; bit 6: denormals are zero.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
}

std::uint32_t CURRENT_FLOAT_MODE() {
#if defined(__SSE__) || defined(__x86_64__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void APPLY_FLOAT_MODE(std::uint32_t mode) {
#if defined(__SSE__) || defined(__x86_64__)
    // Replaces the whole register, rounding and exception masks included.
    _mm_setcsr(mode);
#else
    (void)mode;
#endif
}

}  // namespace vostik
