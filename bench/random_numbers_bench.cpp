// Speed of the random number routines and of the keyed sort.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/random/inverse_normal.h"
#include "engine/random/minstd.h"
#include "engine/kriging/sort_with_companions.h"

namespace {

void BM_MinstdUniform(benchmark::State& state) {
    vostik::MinstdGenerator g;
    for (auto _ : state) benchmark::DoNotOptimize(g.MINSTD_UNIFORM(0));
}
BENCHMARK(BM_MinstdUniform);

// The normal draw of a cell: one additive draw through the inverse normal.
void BM_AdditiveInverseNormal(benchmark::State& state) {
    vostik::AdditiveGenerator g;
    g.set_seed(12345);
    for (auto _ : state) {
        double u = g.ADDITIVE_UNIFORM();
        benchmark::DoNotOptimize(vostik::INVERSE_NORMAL(u));
    }
}
BENCHMARK(BM_AdditiveInverseNormal);

void BM_AdditiveSkip(benchmark::State& state) {
    vostik::AdditiveGenerator g;
    g.set_seed(12345);
    for (auto _ : state) {
        g.skip(1000000007ull);
        benchmark::DoNotOptimize(g.state());
    }
}
BENCHMARK(BM_AdditiveSkip);

// The random path of N cells: uniform keys, the cell numbers as companion.
void BM_SortPathKeys(benchmark::State& state) {
    const auto n = static_cast<std::int64_t>(state.range(0));
    std::mt19937_64 pick(1);
    std::vector<double> source(n);
    for (auto& k : source) k = std::ldexp(static_cast<double>(pick() >> 11), -53);
    std::vector<double> keys, cells(n);
    for (auto _ : state) {
        state.PauseTiming();
        keys = source;
        for (std::int64_t i = 0; i < n; ++i) cells[i] = static_cast<double>(i + 1);
        state.ResumeTiming();
        vostik::SORT_WITH_COMPANIONS(1, n, keys, 1, cells);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortPathKeys)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Template keys where the covariance is 0 (beyond a spherical range): the key
// is the squared offset length times 1e-10 in single precision, so offsets
// of equal length tie. The sort's cost grows with the square of a run of
// equal keys, so this is its hard case.
void BM_SortTiedTemplateKeys(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    std::vector<double> source;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
            for (int k = -r; k <= r; ++k) {
                const int q = i * i + j * j + k * k;
                if (q <= r * r) source.push_back(-(0.0 - static_cast<double>(static_cast<float>(q) * 1e-10f)));
            }
    const auto n = static_cast<std::int64_t>(source.size());
    std::vector<double> keys, pos(n);
    for (auto _ : state) {
        state.PauseTiming();
        keys = source;
        for (std::int64_t i = 0; i < n; ++i) pos[i] = static_cast<double>(i + 1);
        state.ResumeTiming();
        vostik::SORT_WITH_COMPANIONS(1, n, keys, 1, pos);
    }
    state.counters["keys"] = static_cast<double>(n);
}
BENCHMARK(BM_SortTiedTemplateKeys)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
