// Writing realization lines: two 10-column integers and a 30-column exponent
// field with 20 digits, 52 bytes a line with CR LF.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "fileio/field_format.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"

static void BM_ExponentField30_20(benchmark::State& state) {
    std::mt19937_64 rng(1);
    std::normal_distribution<double> nd;
    // 4096 is a power of two, so i & 4095 cycles through the values without a modulo or a bounds
    // test.
    std::vector<double> v(4096);
    for (auto& x : v) x = nd(rng);
    char out[30];
    std::size_t i = 0;
    for (auto _ : state) {
        // The returned flag is ignored. Only formatting into the 30-byte buffer is timed, with no
        // file involved.
        vostik::fileio::FORMAT_EXPONENT_FIELD(out, 30, 20, v[i++ & 4095]);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExponentField30_20);

static void BM_RealizationLinesToDevNull(benchmark::State& state) {
    using namespace vostik::fileio;
    std::mt19937_64 rng(1);
    std::normal_distribution<double> nd;
    std::vector<double> v(4096);
    for (auto& x : v) x = nd(rng);
    // Unit 10 is opened on /dev/null, so each line goes through the whole TextFile path while the
    // device discards the bytes.
    TextFile& f = OPEN_TEXT_FILE(10, "/dev/null");
    std::int64_t i = 0;
    for (auto _ : state) {
        // The line number i + 1 keeps growing, while the value index wraps every 4096 lines.
        WRITE_TEXT(f).INTEGER_FIELD(10, 1).INTEGER_FIELD(10, i + 1).EXPONENT_FIELD(30, 20, v[static_cast<std::size_t>(i & 4095)]);
        ++i;
    }
    // The file is closed after the loop, so closing stays outside the timed region.
    CLOSE_FILE(10);
    state.SetBytesProcessed(state.iterations() * 52);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealizationLinesToDevNull);

BENCHMARK_MAIN();
