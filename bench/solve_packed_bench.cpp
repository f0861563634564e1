// The kriging solve at the sizes the simulation meets (up to 100
// neighbours): the solver on its own row layout with each compiled variant,
// and, as the baseline, the same elimination and back substitution written
// as the algorithm reads, one operation after the other. Every variant gives
// the bits of that reference (the solver's tests check it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/kriging/augmented_elimination.h"
#include "tests/support/literal_elimination.h"

namespace {

vostik_test::System system_of(std::int32_t n) {
    return vostik_test::kriging_system(n, 42u + static_cast<unsigned>(n), 0.001);
}

void BM_SolveLiteral(benchmark::State& state) {
    const auto s = system_of(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        const vostik_test::Literal r = vostik_test::literal_solve(s);
        benchmark::DoNotOptimize(r.x.data());
    }
}

// The system in the solver's layout, copied in before every solve as the
// kriging fills it.
void BM_SolvePackedSystem(benchmark::State& state, vostik::EliminationVariant variant) {
    if (!vostik::elimination_variant_available(variant)) {
        state.SkipWithError("the processor lacks this variant");
        return;
    }
    const vostik::EliminationVariant saved = vostik::elimination_variant();
    vostik::set_elimination_variant(variant);
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto s = system_of(n);
    const std::int64_t ld = vostik::augmented_row_length(n);
    const std::int64_t rows = vostik::augmented_row_count(n);
    std::vector<double> layout(static_cast<std::size_t>(rows * ld), 0.0);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = i; j < n; ++j)
            layout[static_cast<std::size_t>(i * ld + j)] = s.a[static_cast<std::size_t>(i * n + j)];
        layout[static_cast<std::size_t>(i * ld + n)] = s.b[static_cast<std::size_t>(i)];
    }
    vostik::AugmentedStorage storage(n);
    double* a = storage.data();
    std::vector<double> x(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (std::int64_t i = 0; i < rows; ++i)  // the part of each row the solver touches
            std::copy(layout.begin() + i * ld + (i & ~7), layout.begin() + (i + 1) * ld, a + i * ld + (i & ~7));
        benchmark::DoNotOptimize(vostik::SOLVE_PACKED_SYSTEM(n, ld, a, x.data(), vostik::PACKED_PIVOT_TOLERANCE));
        benchmark::DoNotOptimize(x.data());
    }
    vostik::set_elimination_variant(saved);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SolvePackedSystem, avx512, vostik::EliminationVariant::avx512)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK_CAPTURE(BM_SolvePackedSystem, avx2, vostik::EliminationVariant::avx2)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK_CAPTURE(BM_SolvePackedSystem, plain, vostik::EliminationVariant::plain)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK(BM_SolveLiteral)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK_MAIN();
