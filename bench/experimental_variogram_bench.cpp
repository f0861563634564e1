// The experimental variogram of one realization, as the "VarioG" and
// "Next Vario" buttons compute it while the window waits: the default grid of
// a new project (40 x 40) and a 200 x 200 realization (half a million pairs
// per offset row, about 8e8 pairs in all of which about 3.9e8 lie below D).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "frontend/experimental_variogram.h"

namespace {

std::vector<double> field(std::size_t n) {
    std::mt19937_64 gen(42);
    std::normal_distribution<double> dist(0.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = dist(gen);
    return v;
}

void BM_ExperimentalVariogram(benchmark::State& state, std::int32_t nx, std::int32_t ny,
                              float dx, float dy) {
    const std::vector<double> v = field(static_cast<std::size_t>(nx) * ny);
    for (auto _ : state) {
        auto r = vostik::EXPERIMENTAL_VARIOGRAM(v, nx, ny, 1, dx, dy, 1.0f);
        benchmark::DoNotOptimize(r.V_EXP.data());
    }
    state.SetLabel(std::to_string(nx) + "x" + std::to_string(ny));
}

BENCHMARK_CAPTURE(BM_ExperimentalVariogram, default_40x40, 40, 40, 2.5f, 2.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExperimentalVariogram, grid_200x200, 200, 200, 1.0f, 1.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExperimentalVariogram, grid_200x200_rounding_centres, 200, 200, 0.1f, 0.1f)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
