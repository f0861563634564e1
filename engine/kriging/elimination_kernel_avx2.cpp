// The augmented-system solver for processors with 256-bit vectors (compiled
// with -mavx2, chosen at run time only where the processor has them).
#define VOSTIK_KERNEL_NAMESPACE kernel_avx2
#define VOSTIK_KERNEL_WIDTH 4
#include "engine/kriging/elimination_kernel.inc"
