#include "fileio/float_mode.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace vostik::fileio {

void set_float_mode() {
#if defined(__SSE__) || defined(__x86_64__)
    // Bit 15 of the control register: flush to zero; bit 6: denormals are zero.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
}

std::uint32_t current_float_mode() {
#if defined(__SSE__) || defined(__x86_64__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void apply_float_mode(std::uint32_t mode) {
#if defined(__SSE__) || defined(__x86_64__)
    _mm_setcsr(mode);
#else
    (void)mode;
#endif
}

}  // namespace vostik::fileio
