// Realization and statistics files of a 100 x 100 x 1 grid: G_Fields.out and
// G_Fields_unfmt.out with 32 realizations, the ensemble statistics with the
// packed covariance (N = 10000, 50 million pairs), and Cov_GG.out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "engine/outputs/field_statistics.h"
#include "engine/outputs/realization_files.h"
#include "engine/outputs/statistics_files.h"
#include "fileio/open_file_table.h"

namespace {

// N * K = 320,000 realization values in all.
constexpr std::int32_t N = 100 * 100, K = 32;

// The values are built once on the first call and shared by every benchmark, so generating them
// stays outside the timed loops. The fixed seed gives the same values on every run.
const std::vector<double>& fields() {
    static const std::vector<double> v = [] {
        std::mt19937_64 rng(1);
        std::normal_distribution<double> nd(1.0, 1.0);
        std::vector<double> f(static_cast<std::size_t>(N) * K);
        for (auto& x : f) x = nd(rng);
        return f;
    }();
    return v;
}

// Each benchmark writes into its own fresh directory under the system's
// temporary directory, removed afterwards.
struct BenchDir {
    // The previous working directory is saved first so the destructor can return to it. Files
    // named without a directory then land in the fresh one.
    BenchDir() : previous(std::filesystem::current_path()) {
        path = std::filesystem::temp_directory_path() / "vostik-bench-outputs";
        // Clearing first removes leftovers of an interrupted earlier run.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~BenchDir() {
        // Files are closed first, then the old directory is restored, so the removal never targets
        // the current working directory.
        vostik::fileio::CLOSE_ALL_FILES();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path, previous;
};

void BM_GFieldsText(benchmark::State& state) {
    BenchDir dir;
    const auto& g = fields();
    for (auto _ : state) vostik::WRITE_REALIZATION_FILES(g, {}, N, K, 1, 0, "1.50");
    // 52 bytes per line, one line per value plus two more: 52 * (320,000 + 2) = 16,640,104 bytes
    // per iteration.
    state.SetBytesProcessed(state.iterations() * 52 * (static_cast<std::int64_t>(N) * K + 2));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(N) * K);
}
BENCHMARK(BM_GFieldsText)->Unit(benchmark::kMillisecond);

void BM_GFieldsRecords(benchmark::State& state) {
    BenchDir dir;
    const auto& g = fields();
    for (auto _ : state) vostik::WRITE_REALIZATION_FILES(g, {}, N, K, 2, 0, "1.50");
    // K records of 8 bytes per value plus 8 more each: 32 * (80,000 + 8) = 2,560,256 bytes per
    // iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(K) * (8 * N + 8));
}
BENCHMARK(BM_GFieldsRecords)->Unit(benchmark::kMillisecond);

void BM_StatisticsWithCovariance(benchmark::State& state) {
    const auto& g = fields();
    for (auto _ : state) {
        // Allocation sits inside the loop, so each iteration also pays for the packed covariance
        // storage. FIELD_SUMS has to run before FIELD_CORRECTIONS.
        vostik::FIELD_STATISTICS s;
        vostik::ALLOCATE_FIELD_STATISTICS({true, true, true}, N, s);
        vostik::FIELD_SUMS(g.data(), N, K, s);
        vostik::FIELD_CORRECTIONS(K, s);
        benchmark::DoNotOptimize(s.FIELD_COVARIANCE.data());
    }
    // Items are PACKED_LENGTH(10000) entries times 32 realizations.
    state.SetItemsProcessed(state.iterations() * vostik::PACKED_LENGTH(N) * K);
}
BENCHMARK(BM_StatisticsWithCovariance)->Unit(benchmark::kMillisecond);

void BM_CovarianceText(benchmark::State& state) {
    BenchDir dir;
    // Every entry holds the same value; only the writing is timed, not any statistics.
    const std::vector<double> packed(static_cast<std::size_t>(vostik::PACKED_LENGTH(N)), 0.123456789);
    const std::vector<double> none;
    for (auto _ : state) {
        // The empty vectors sit on either side of the packed covariance, and the grid dimensions
        // 100 x 100 x 1 match N.
        vostik::WRITE_Y_STATISTICS(none, packed, none, N, 100, 100, 1, 1, 1, 1, {0, 1, 0, 0}, "1.50");
    }
    // Again 52 bytes per line: one line per packed entry plus two.
    state.SetBytesProcessed(state.iterations() * 52 * (vostik::PACKED_LENGTH(N) + 2));
}
BENCHMARK(BM_CovarianceText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
