/*
 * Works out what a run needs and refuses a run that its folder or its memory cannot hold.
 * run_memory_needs lists each array as a MemoryNeed in three parts: shared needs, needs per
 * thread, and the stack of each further thread. RunMemory::peak and threads_that_fit turn these
 * parts into totals for a given thread count. plan_run_threads then picks the thread count, or
 * raises an error that names the largest need or lists every need. check_run_resources runs the
 * checks in a fixed order: output names not taken by directories, a folder that takes new files,
 * old outputs that may be removed, then memory. All of them run before any file is changed. Thread
 * stacks come from OMP_STACKSIZE, GOMP_STACKSIZE or the pthread default.
 */
#include "engine/run_resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <pthread.h>

#include "engine/delete_old_outputs.h"
#include "engine/generate_fields.h"
#include "engine/outputs/realization_files.h"
#include "engine/run_folder.h"
#include "engine/run_log.h"
#include "engine/outputs/field_statistics.h"
#include "fileio/number_parse.h"
#include "engine/kriging/sgs_records.h"
#include "engine/outputs/statistics_files.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// Bytes per measurement row held for the whole run: the table's five
// doubles, the single-precision coordinates and the centred values with
// their standard deviations.
constexpr WideInteger MEASUREMENT_ROW_BYTES = 5 * 8 + 3 * 4 + 2 * 8;
// Bytes per measurement that each simulator holds: its single-precision
// coordinates and perturbed value.
constexpr WideInteger SIMULATOR_MEASUREMENT_BYTES = 4 * 4;
// Bytes per covariance table entry: the single-precision covariance; and
// per offset that may lie inside the search ellipsoid: the three 16-bit
// template indices, the two 32-bit offsets, and while the template is built
// its two sort arrays of doubles.
constexpr WideInteger TABLE_ENTRY_BYTES = 4;
// 6 + 8 + 16 = 30 bytes per template offset.
constexpr WideInteger TEMPLATE_ENTRY_BYTES = 3 * 2 + 2 * 4 + 2 * 8;
// Bytes per cell of the random path's sort buffer: a key and a cell number,
// both doubles.
constexpr WideInteger PATH_SORT_CELL_BYTES = 2 * 8;

WideInteger sum(const std::vector<MemoryNeed>& needs) {
    // With no needs the sum is 0.
    WideInteger s = 0;
    for (const MemoryNeed& n : needs) s += n.bytes;
    return s;
}

std::string count_text(WideInteger n) { return wide_integer_text(n); }

}  // namespace

WideInteger RunMemory::peak(int threads) const {
    // A thread count below 1 counts as one thread.
    const WideInteger t = std::max(threads, 1);
    // Each thread adds its own arrays, and each thread past the first adds a stack. For shared
    // 100, per thread 20, stack 8 and 3 threads: 100 + 60 + 16 = 176.
    return sum(shared) + t * sum(per_thread) + (t - 1) * further_stack.bytes;
}

int RunMemory::threads_that_fit(int wanted, WideInteger available) const {
    // first is the whole one-thread run. Each further thread costs its arrays plus its stack.
    const WideInteger first = sum(shared) + sum(per_thread), each = sum(per_thread) + further_stack.bytes;
    if (first > available) return 0;
    // A further thread that costs nothing means any count fits once one thread does.
    if (each <= 0) return std::max(wanted, 1);
    // With first 120, each 28 and 200 available: 1 + 80 / 28 = 3 threads, then capped at wanted.
    const WideInteger fit = 1 + (available - first) / each;
    return static_cast<int>(std::min<WideInteger>(fit, std::max(wanted, 1)));
}

RunMemory run_memory_needs(const InputParameters& p) {
    RunMemory m;
    // Negative counts are clamped to zero. The measurement table still holds at least one row when
    // there are no measurements.
    const WideInteger cells = std::max<WideInteger>(p.exact_cell_count(), 0);
    const WideInteger k = std::max<std::int32_t>(p.NMC, 0);
    const WideInteger rows = std::max<std::int32_t>(p.NB_MEAS, 1);
    const WideInteger measured = std::max<std::int32_t>(p.NB_MEAS, 0);
    const bool with_y = p.Y_SCHEME > 0;
    const int fields = with_y ? 2 : 1;
    const std::string cells_text = count_text(cells) + (cells == 1 ? " cell" : " cells");

    m.shared.push_back({"the measurement table (" + count_text(rows) + (rows == 1 ? " row)" : " rows)"),
                        rows * MEASUREMENT_ROW_BYTES});
    // 8 bytes per value for each cell and realization, doubled when Y fields are made as well.
    m.shared.push_back({std::string("the realizations (") + (with_y ? "G and Y, " : "") + cells_text +
                            " x " + count_text(k) + " realizations)",
                        8 * cells * k * fields, true});

    const StatisticsRequest request = statistics_needed(p.OUTPUT_OPTIONS);
    if (request.covariance) {
        // A packed triangle per field: 90000 cells give 4,050,045,000 entries, about 32.4 GB at 8
        // bytes each.
        m.shared.push_back({(with_y ? "the covariances of G and Y for " : "the covariance of ") + cells_text,
                            8 * (cells * (cells + 1) / 2) * fields, with_y});
    }
    // Counts the per-cell arrays asked for: mean, variance, or both.
    const int per_cell = (request.mean ? 1 : 0) + (request.variance ? 1 : 0);
    if (per_cell > 0) {
        std::string what = request.mean && request.variance ? "the mean and variance"
                           : request.mean                  ? "the mean"
                                                           : "the variance";
        m.shared.push_back({what + (with_y ? " of G and Y for " : " of ") + cells_text,
                            8 * cells * per_cell * fields, true});
    }
    // The count is REALIZATIONS_IN_FLIGHT at most, and fewer when NMC is smaller.
    const WideInteger in_flight = std::min<WideInteger>(k, FieldGenerator::REALIZATIONS_IN_FLIGHT);
    m.shared.push_back({"the starts of " + count_text(in_flight) + " realizations in flight",
                        in_flight * FieldGenerator::bytes_per_realization_in_flight(p.NB_MEAS), true});

    const std::int32_t hx = COVARIANCE_TABLE::half_extent(p.NX, COVARIANCE_TABLE::MAX_HALF_X);
    const std::int32_t hy = COVARIANCE_TABLE::half_extent(p.NY, COVARIANCE_TABLE::MAX_HALF_YZ);
    const std::int32_t hz = COVARIANCE_TABLE::half_extent(p.NZ, COVARIANCE_TABLE::MAX_HALF_YZ);
    // The full box of offsets from -h to h on each axis. Half extents 2, 2 and 1 give 5 * 5 * 3 =
    // 75 entries.
    const WideInteger entries = (2 * WideInteger{hx} + 1) * (2 * WideInteger{hy} + 1) * (2 * WideInteger{hz} + 1);
    // The search reaches six times the longest correlation length. search_template_bound bounds
    // the offsets that may fall inside it.
    const double longest = 6.0 * std::max({p.a1, p.a2, p.a3});
    const WideInteger template_entries =
        search_template_bound(hx, hy, hz, p.DX, p.DY, p.DZ, longest);
    m.shared.push_back({"the covariance table and search template (" + count_text(entries) +
                            " offsets)",
                        entries * TABLE_ENTRY_BYTES + template_entries * TEMPLATE_ENTRY_BYTES, true});
    m.shared.push_back({"the random path's sort buffer (" + cells_text + ")",
                        cells * PATH_SORT_CELL_BYTES});
    // The starting thread's stack is counted at the system default, not at OMP_STACKSIZE.
    m.shared.push_back({"a thread's stack", default_thread_stack_bytes()});

    // Each thread's realization: its path, values and flags, and the
    // search's map of the grid inside its margin (a bit for each of at most
    // cells + margin_cell_allowance(cells) cells).
    const WideInteger map_cells = cells > 0 ? cells + margin_cell_allowance(cells) : 0;
    const WideInteger simulator =
        static_cast<WideInteger>(RealizationSimulator::working_bytes(static_cast<std::int64_t>(cells),
                                                                     static_cast<std::int64_t>(map_cells))) +
        static_cast<WideInteger>(sizeof(RealizationSimulator)) + measured * SIMULATOR_MEASUREMENT_BYTES;
    m.per_thread.push_back({"the working arrays of a realization (" + cells_text + ")", simulator, true});
    // The stacks of further threads follow the OpenMP settings.
    m.further_stack = {"the stack of each further thread", thread_stack_bytes()};
    return m;
}

std::int64_t default_thread_stack_bytes() {
    // The size new threads get unless told otherwise.
    pthread_attr_t attr;
    std::size_t size = 0;
    // pthread_getattr_default_np is a GNU extension.
    if (::pthread_getattr_default_np(&attr) == 0) {
        // A failed size query counts as no size, so the fallback below applies.
        if (::pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
        ::pthread_attr_destroy(&attr);
    }
    // 8 << 20 is 8,388,608 bytes, used when no default size can be read.
    constexpr std::int64_t FALLBACK = std::int64_t{8} << 20;
    return size > 0 ? static_cast<std::int64_t>(size) : FALLBACK;
}

std::int64_t openmp_stack_size(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    std::size_t at = 0;
    while (at < value.size() && blank(value[at])) ++at;
    // One leading plus sign is allowed.
    if (at < value.size() && value[at] == '+') ++at;
    std::uint64_t number = 0;
    const std::size_t digits = at;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        const std::uint64_t digit = static_cast<std::uint64_t>(value[at] - '0');
        // The test comes before the multiplication, so a number that would pass UINT64_MAX gives
        // -1 instead of wrapping.
        if (number > (UINT64_MAX - digit) / 10) return -1;
        number = number * 10 + digit;
    }
    // No digits means the value is not a size.
    if (at == digits) return -1;
    while (at < value.size() && blank(value[at])) ++at;
    // With no unit the number is in kilobytes: "512" gives 524,288 bytes.
    int shift = 10;  // kilobytes
    if (at < value.size()) {
        // OR-ing 0x20 lowers an ASCII capital, so "M" and "m" both match.
        switch (value[at] | 0x20) {
            case 'b': shift = 0; break;
            case 'k': shift = 10; break;
            case 'm': shift = 20; break;
            case 'g': shift = 30; break;
            default: return -1;
        }
        ++at;
        while (at < value.size() && blank(value[at])) ++at;
    }
    // Anything left after the unit, or a number that the shift would overflow, is not a size.
    if (at != value.size() || number > (UINT64_MAX >> shift)) return -1;
    const std::uint64_t bytes = number << shift;
    constexpr std::uint64_t MINIMUM = 16 * 1024;
    // For example, "8K" gives 8192 bytes, which is below 16 KB, so the result is 0.
    if (bytes < MINIMUM) return 0;
    // Results are capped at INT64_MAX.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, INT64_MAX));
}

std::int64_t thread_stack_bytes() {
    // OMP_STACKSIZE first; GOMP_STACKSIZE when OMP_STACKSIZE is not set or
    // not a size. A size below the minimum leaves the default.
    for (const char* name : {"OMP_STACKSIZE", "GOMP_STACKSIZE"}) {
        const char* value = std::getenv(name);
        if (value == nullptr) continue;
        const std::int64_t bytes = openmp_stack_size(value);
        if (bytes > 0) return bytes;
        // A valid but too small OMP_STACKSIZE also stops the search, so GOMP_STACKSIZE is not
        // read.
        if (bytes == 0) break;
    }
    return default_thread_stack_bytes();
}

std::string bytes_text(WideInteger bytes) {
    // Below 1000 the exact count is shown, with "1 byte" for one.
    if (bytes < 1000) return wide_integer_text(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    double v = static_cast<double>(bytes) / 1000.0;
    std::size_t u = 0;
    // Rounded to one decimal, 999.96 KB reads better as 1.0 MB.
    while (v >= 999.95 && u + 1 < std::size(units)) {
        v /= 1000.0;
        ++u;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %s", v, units[u]);
    return buf;
}

int plan_run_threads(const RunMemory& memory, int wanted, std::int64_t available) {
    fileio::RoutineScope scope("CHECK_RUN_MEMORY", __FILE__);
    wanted = std::max(wanted, 1);
    // The overflow test uses the run on one thread.
    const WideInteger peak = memory.peak(1);
    const std::string nothing_done = "\nNothing has been run; no file has been changed.";

    // The largest single need, and every need in the order the run takes
    // them (one thread's own).
    std::vector<const MemoryNeed*> all;
    // All needs are collected, the shared ones first and then one thread's own.
    for (const auto* group : {&memory.shared, &memory.per_thread})
        for (const MemoryNeed& n : *group) all.push_back(&n);
    const MemoryNeed* largest = all.front();
    // On a tie, the first of the largest needs is kept.
    for (const MemoryNeed* n : all)
        if (n->bytes > largest->bytes) largest = n;

    // The smaller of the int64 and size_t maxima.
    const WideInteger countable = std::min<WideInteger>(
        std::numeric_limits<std::int64_t>::max(),
        static_cast<WideInteger>(std::numeric_limits<std::size_t>::max()));
    if (peak > countable) {
        fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW, 0, {},
                      largest->what + (largest->plural ? " need " : " needs ") + wide_integer_text(largest->bytes) +
                          " bytes, more than a 64-bit size can count" + nothing_done);
    }
    // A negative value means the memory is unknown, so every wanted thread is taken.
    if (available < 0) return wanted;
    const int fit = memory.threads_that_fit(wanted, available);
    if (fit > 0) return fit;

    const std::string have = bytes_text(available) + " available";
    std::string detail;
    // When one need alone exceeds what is available, only that need is named. Otherwise the
    // message lists every nonzero need.
    if (largest->bytes > available) {
        detail = largest->what + (largest->plural ? " need " : " needs ") +
                 bytes_text(largest->bytes) + "; " + have;
    } else {
        // No single array is too large, but the run holds them together.
        detail = "the run needs " + bytes_text(peak) + " at once (";
        bool first = true;
        for (const MemoryNeed* n : all) {
            if (n->bytes == 0) continue;
            if (!first) detail += ", ";
            detail += n->what + " " + bytes_text(n->bytes);
            first = false;
        }
        detail += "); " + have;
    }
    fileio::RAISE(fileio::INSUFFICIENT_MEMORY, 0, {}, detail + nothing_done);
}

std::vector<std::string> run_output_names(const InputParameters& p) {
    // The run log and Grid.out are written on every run.
    std::vector<std::string> names = {RUN_LOG_NAME, "Grid.out"};
    const auto& o = p.OUTPUT_OPTIONS;
    const bool with_y = p.Y_SCHEME > 0;
    // With a Y field the tag fits (the input checks see to it).
    const std::string tag = with_y ? ALPHA_TAG(p.alpha) : std::string();
    // The G files come first, then the Y files when a Y field is made.
    for (char field : {'G', 'Y'}) {
        if (field == 'Y' && !with_y) continue;
        const std::string stats[] = {STATISTICS_FILE_NAME("Mean", field, o[0], tag),
                                     STATISTICS_FILE_NAME("Cov", field, o[1], tag),
                                     STATISTICS_FILE_NAME("Var", field, o[2], tag),
                                     REALIZATION_FILE_NAME(field, o[3], tag)};
        // An option that asks for no file gives an empty name, which is dropped.
        for (const std::string& n : stats)
            if (!n.empty()) names.push_back(n);
    }
    return names;
}

void check_output_names(const InputParameters& p, const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    std::string msg;
    for (const std::string& name : run_output_names(p)) {
        std::error_code ec;
        // A link is removed with the old outputs, whatever it points to.
        if (!fs::is_directory(fs::symlink_status(directory / name, ec))) continue;
        // Every such name is gathered, so one message lists them all.
        if (!msg.empty()) msg += '\n';
        msg += "\"" + name + "\" is a directory in the working folder; the run writes its file " +
               "of that name there. Rename or remove the directory.";
    }
    if (msg.empty()) return;
    throw fileio::ProgramStop(INPUT_REFUSED_STATUS,
                              msg + "\nNothing has been run; no file has been changed.");
}

int check_run_resources(const InputParameters& p,
                        const std::function<std::int64_t()>& memory_available, int wanted) {
    fileio::RoutineScope scope("CHECK_RUN_RESOURCES", __FILE__);
    // Names are checked first, before the folder or the memory.
    check_output_names(p);
    const std::vector<std::string> outputs = run_output_names(p);
    check_folder_writable(outputs);
    check_old_outputs_removable(outputs);
    // An empty memory_available passes -1, so only the 64-bit count is tested.
    return plan_run_threads(run_memory_needs(p), wanted, memory_available ? memory_available() : -1);
}

}  // namespace vostik
