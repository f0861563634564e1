// The augmented-system solver for processors with 512-bit vectors (compiled
// with -mavx512f, chosen at run time only where the processor has them).
#define VOSTIK_KERNEL_NAMESPACE kernel_avx512
#define VOSTIK_KERNEL_WIDTH 8
#include "engine/kriging/elimination_kernel.inc"
