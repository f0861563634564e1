// Time of one realization of sequential Gaussian simulation on one thread,
// after the covariance table and template are built and the simulator has
// its working arrays:
// a 100 x 100 x 1 and a 50 x 50 x 20 grid of unit cells, and a 250 x 250 x 1
// grid, longer than the covariance table along y; exponential model with a
// correlation length of 10 cells, nugget 0.01, no measurements.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <vector>

#include "engine/generate_fields.h"

namespace {

void realization(benchmark::State& state, int nx, int ny, int nz) {
    omp_set_num_threads(1);
    const std::int64_t n = std::int64_t(nx) * ny * nz;
    std::vector<double> G(static_cast<std::size_t>(n)), Y(static_cast<std::size_t>(n));
    vostik::MinstdGenerator minstd;
    minstd.MINSTD_SEED(48271);
    const vostik::SimulationMessages quiet;
    vostik::FieldGenerator gen(minstd, quiet);
    vostik::InputParameters p;
    p.NX = nx, p.NY = ny, p.NZ = nz;
    p.DX = p.DY = p.DZ = 1.0;
    p.COV_TYPE = 1;
    p.SILL = 1.0, p.NUGGET = 0.01;
    p.a1 = p.a2 = p.a3 = 10.0;
    p.alpha = 1.0;
    gen.PREPARE(p, nullptr, 1);  // builds the table and template
    vostik::RealizationSimulator simulator;
    vostik::AdditiveGenerator additive;
    vostik::RealizationStart start;
    start.REALIZATION_SEED = 1;
    auto one = [&] {
        gen.CONFIGURE_AND_SIMULATE(simulator, start, minstd, additive, quiet, G.data(), Y.data());
        start.REALIZATION_SEED = start.REALIZATION_SEED % 32768 + 1;
    };
    one();  // takes the simulator's working arrays
    for (auto _ : state) {
        one();
        benchmark::DoNotOptimize(G.data());
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

void BM_Realization_100x100x1(benchmark::State& s) { realization(s, 100, 100, 1); }
void BM_Realization_50x50x20(benchmark::State& s) { realization(s, 50, 50, 20); }
void BM_Realization_250x250x1(benchmark::State& s) { realization(s, 250, 250, 1); }

}  // namespace

BENCHMARK(BM_Realization_100x100x1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Realization_50x50x20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Realization_250x250x1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
