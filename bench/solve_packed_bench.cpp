// The kriging solve at the sizes the simulation meets (up to 100
// neighbours): the solver on its own row layout (with each compiled variant),
// the blocked elimination on packed columns, and the same elimination written
// row by row, all giving the same bits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/kriging/augmented_elimination.h"
#include "engine/kriging/packed_elimination.h"

namespace {

constexpr double kTolerance = static_cast<double>(1e-7f);

std::vector<double> kriging_system(std::int32_t n) {
    std::mt19937 rng(42u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(0.0, 12.0);
    std::vector<double> px(n), py(n);
    for (std::int32_t i = 0; i < n; ++i) px[i] = u(rng), py[i] = u(rng);
    std::vector<double> a(static_cast<std::size_t>(n) * (n + 1) / 2);
    for (std::int32_t j = 0; j < n; ++j)
        for (std::int32_t i = 0; i <= j; ++i)
            a[static_cast<std::size_t>(i + j * (j + 1) / 2)] =
                std::exp(-std::hypot(px[i] - px[j], py[i] - py[j]) / 4.0) + (i == j ? 0.001 : 0.0);
    return a;
}

void row_by_row(std::int32_t n, double* a, double* b, double* x) {
    auto A = [a](std::int64_t i, std::int64_t j) -> double& { return a[i + j * (j - 1) / 2 - 1]; };
    for (std::int32_t k = 1; k <= n - 1; ++k) {
        if (std::fabs(A(k, k)) < kTolerance) return;
        for (std::int32_t i = k + 1; i <= n; ++i) {
            const double f = A(k, i) * (1.0 / A(k, k));
            for (std::int32_t j = i; j <= n; ++j) A(i, j) -= f * A(k, j);
            b[i - 1] -= f * b[k - 1];
        }
    }
    vostik::PACKED_BACK_SUBSTITUTION(n, 1, a, b, x);
}

void BM_SolveBlocked(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto a0 = kriging_system(n);
    std::vector<double> a(a0.size()), b(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
    for (auto _ : state) {
        a = a0;
        std::fill(b.begin(), b.end(), 0.5);
        if (vostik::PACKED_ELIMINATION(n, 1, a.data(), b.data(), kTolerance) == 0)
            vostik::PACKED_BACK_SUBSTITUTION(n, 1, a.data(), b.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_SolveRowByRow(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto a0 = kriging_system(n);
    std::vector<double> a(a0.size()), b(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
    for (auto _ : state) {
        a = a0;
        std::fill(b.begin(), b.end(), 0.5);
        row_by_row(n, a.data(), b.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
}

// The system in the solver's layout, copied in before every solve as the
// kriging fills it.
void BM_SolveAugmented(benchmark::State& state, vostik::EliminationVariant variant) {
    if (!vostik::elimination_variant_available(variant)) {
        state.SkipWithError("the processor lacks this variant");
        return;
    }
    const vostik::EliminationVariant saved = vostik::elimination_variant();
    vostik::set_elimination_variant(variant);
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto a0 = kriging_system(n);
    const std::int64_t ld = vostik::augmented_row_length(n);
    const std::int64_t rows = vostik::augmented_row_count(n);
    std::vector<double> layout(static_cast<std::size_t>(rows * ld), 0.0);
    for (std::int32_t j = 0; j < n; ++j)
        for (std::int32_t i = 0; i <= j; ++i)
            layout[static_cast<std::size_t>(i * ld + j)] = a0[static_cast<std::size_t>(i + j * (j + 1) / 2)];
    for (std::int32_t i = 0; i < n; ++i) layout[static_cast<std::size_t>(i * ld + n)] = 0.5;
    vostik::AugmentedStorage storage(n);
    double* a = storage.data();
    std::vector<double> x(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (std::int64_t i = 0; i < rows; ++i)  // the part of each row the solver touches
            std::copy(layout.begin() + i * ld + (i & ~7), layout.begin() + (i + 1) * ld, a + i * ld + (i & ~7));
        benchmark::DoNotOptimize(vostik::solve_augmented_system(n, ld, a, x.data(), kTolerance));
        benchmark::DoNotOptimize(x.data());
    }
    vostik::set_elimination_variant(saved);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SolveAugmented, avx512, vostik::EliminationVariant::avx512)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK_CAPTURE(BM_SolveAugmented, avx2, vostik::EliminationVariant::avx2)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK_CAPTURE(BM_SolveAugmented, plain, vostik::EliminationVariant::plain)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK(BM_SolveBlocked)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK(BM_SolveRowByRow)->Arg(20)->Arg(50)->Arg(100);
BENCHMARK_MAIN();
