/*
 * Chooses one of the compiled builds of the elimination solver and routes every
 * SOLVE_PACKED_SYSTEM call through it. The choice, the widest instruction set the processor
 * reports, is made once in a function-local static that is touched during static initialisation.
 * It is held as an atomic variant plus an atomic function pointer. SOLVE_PACKED_SYSTEM checks the
 * layout before calling through the pointer, and set_elimination_variant replaces both after an
 * availability check.
 */
#include "engine/kriging/augmented_elimination.h"

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace vostik {

// One solver per instruction set, each compiled from the same source.
#define VOSTIK_KERNEL_DECLARATIONS                                                           \
    std::int32_t solve_augmented(std::int32_t, std::int64_t, double*, double*, double);
namespace kernel_plain {
// The plain build is always declared; the AVX2 and AVX-512 builds exist only when
// VOSTIK_X86_KERNELS is defined.
VOSTIK_KERNEL_DECLARATIONS
}
#if defined(VOSTIK_X86_KERNELS)
namespace kernel_avx2 {
VOSTIK_KERNEL_DECLARATIONS
}
namespace kernel_avx512 {
VOSTIK_KERNEL_DECLARATIONS
}
#endif
#undef VOSTIK_KERNEL_DECLARATIONS

namespace {

using SolveFunction = std::int32_t (*)(std::int32_t, std::int64_t, double*, double*, double);

SolveFunction function_of(EliminationVariant v) {
#if defined(VOSTIK_X86_KERNELS)
    if (v == EliminationVariant::avx512) return kernel_avx512::solve_augmented;
    if (v == EliminationVariant::avx2) return kernel_avx2::solve_augmented;
#endif
    (void)v;
    // Without the x86 builds, every variant maps to the plain solver.
    return kernel_plain::solve_augmented;
}

// AVX-512 is tested before AVX2 so that the widest supported set wins.
EliminationVariant best_variant() {
#if defined(VOSTIK_X86_KERNELS)
    // Prepares the processor data the supports checks read; this matters because this code can run
    // during static initialisation.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return EliminationVariant::avx512;
    if (__builtin_cpu_supports("avx2")) return EliminationVariant::avx2;
#endif
    return EliminationVariant::plain;
}

struct Chosen {
    std::atomic<EliminationVariant> variant;
    std::atomic<SolveFunction> solve;
    Chosen() : variant(best_variant()), solve(function_of(variant.load())) {}
};

Chosen& chosen() {
    // A function-local static is built on first use, and that initialisation is thread-safe in
    // C++11.
    static Chosen c;
    return c;
}

// Chosen when the program loads, before any thread can solve.
[[maybe_unused]] const bool chosen_at_load = (chosen(), true);

}  // namespace

void AugmentedStorage::reserve(std::int32_t max_equations) {
    const std::int32_t n = max_equations < 1 ? 1 : max_equations;
    // The 8 extra doubles let data() skip up to seven elements to reach 64-byte alignment. For
    // example, n = 5 gives 8 rows of 8, so 64 + 8 = 72 doubles. The buffer only grows, and growing
    // zero-fills it.
    const auto size = static_cast<std::size_t>(augmented_row_count(n) * augmented_row_length(n)) + 8;
    if (buffer_.size() < size) buffer_.assign(size, 0.0);
}

double* AugmentedStorage::data() {
    if (buffer_.empty()) reserve(1);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer_.data());
    // Counts the doubles up to the next 64-byte boundary. For example, an address 16 past one
    // gives (64 - 16) % 64 = 48 bytes, which is 6 doubles.
    const std::size_t skip = ((64 - address % 64) % 64) / sizeof(double);
    return buffer_.data() + skip;
}

std::int32_t SOLVE_PACKED_SYSTEM(std::int32_t n, std::int64_t ld, double* a, double* x,
                                 double tolerance) {
    if (n < 1 || n > AUGMENTED_MAX_EQUATIONS || ld != augmented_row_length(n) ||
        reinterpret_cast<std::uintptr_t>(a) % 64 != 0) {
        throw std::invalid_argument("SOLVE_PACKED_SYSTEM: " + std::to_string(n) +
                                    " equations, row length " + std::to_string(ld) +
                                    " (expected 1 to " + std::to_string(AUGMENTED_MAX_EQUATIONS) +
                                    " equations, rows of augmented_row_length(n), 64-byte aligned)");
    }
    // A relaxed load is enough because only the pointer itself is read.
    return chosen().solve.load(std::memory_order_relaxed)(n, ld, a, x, tolerance);
}

bool elimination_variant_available(EliminationVariant variant) {
    switch (variant) {
        case EliminationVariant::plain: return true;
#if defined(VOSTIK_X86_KERNELS)
        case EliminationVariant::avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
        case EliminationVariant::avx512:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f");
#endif
        // Builds without the x86 solvers report AVX2 and AVX-512 as unavailable.
        default: return false;
    }
}

EliminationVariant elimination_variant() { return chosen().variant.load(); }

void set_elimination_variant(EliminationVariant variant) {
    // Checking first means an unsupported variant is never stored.
    if (!elimination_variant_available(variant)) {
        throw std::invalid_argument(std::string("set_elimination_variant: this processor cannot run the ") +
                                    elimination_variant_name(variant) + " variant");
    }
    chosen().variant.store(variant);
    chosen().solve.store(function_of(variant));
}

const char* elimination_variant_name(EliminationVariant variant) {
    switch (variant) {
        case EliminationVariant::plain: return "x86-64";
        case EliminationVariant::avx2: return "AVX2";
        case EliminationVariant::avx512: return "AVX-512";
    }
    // Returned only for a value outside the three enumerators.
    return "?";
}

}  // namespace vostik
