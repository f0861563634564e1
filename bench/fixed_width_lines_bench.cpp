// The renderer of the fixed-width files (G_Fields.out and the statistics
// files): 320,000 lines of 50 characters (a 100 x 100 x 1 grid with 32
// realizations) rendered and written to a file, on one thread and on all,
// with the same bytes either way.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <filesystem>
#include <random>
#include <vector>

#include "engine/outputs/fixed_width_lines.h"
#include "fileio/field_format.h"
#include "fileio/open_file_table.h"

namespace {

constexpr std::int64_t N = 100 * 100, K = 32;

const std::vector<double>& values() {
    static const std::vector<double> v = [] {
        std::mt19937_64 rng(7);
        std::normal_distribution<double> nd(0.0, 1.0);
        std::vector<double> f(static_cast<std::size_t>(N * K));
        for (auto& x : f) x = nd(rng);
        return f;
    }();
    return v;
}

void BM_RenderFixedWidthLines(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : omp_get_num_procs();
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    const auto dir = std::filesystem::temp_directory_path() / "vostik-bench-fixed-width";
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "G_Fields.out").string();
    const auto& g = values();
    for (auto _ : state) {
        vostik::fileio::TextFile& f = vostik::fileio::OPEN_TEXT_FILE(30, name);
        vostik::WRITE_FIXED_WIDTH_LINES(f, N * K, 50, [&](std::int64_t line, char* out) {
            bool ok = vostik::fileio::FORMAT_INTEGER_FIELD(out, 10, line / N + 1);
            ok = vostik::fileio::FORMAT_INTEGER_FIELD(out + 10, 10, line % N + 1) && ok;
            return vostik::fileio::FORMAT_EXPONENT_FIELD(out + 20, 30, 20, g[static_cast<std::size_t>(line)]) && ok;
        });
        vostik::fileio::CLOSE_FILE(30);
        std::filesystem::remove(name);
    }
    std::filesystem::remove_all(dir);
    omp_set_num_threads(before);
    state.counters["threads"] = threads;
    state.SetBytesProcessed(state.iterations() * N * K * 52);
}

}  // namespace

// 1 thread, and all the machine's cores (argument 0).
BENCHMARK(BM_RenderFixedWidthLines)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
