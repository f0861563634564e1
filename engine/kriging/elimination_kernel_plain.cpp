// The augmented-system solver for any x86-64 processor: two doubles per
// vector, the width every such processor has.
#define VOSTIK_KERNEL_NAMESPACE kernel_plain
#define VOSTIK_KERNEL_WIDTH 2
#include "engine/kriging/elimination_kernel.inc"
