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

}  // namespace vostik
