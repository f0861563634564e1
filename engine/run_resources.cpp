#include "engine/run_resources.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/outputs/realization_files.h"
#include "engine/outputs/field_statistics.h"
#include "fileio/number_parse.h"
#include "engine/kriging/sgs_records.h"
#include "engine/outputs/statistics_files.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// Bytes per measurement row: the table's five doubles and the generation's
// copies of the coordinates, the perturbed values and their single-precision
// forms.
constexpr WideInteger MEASUREMENT_ROW_BYTES = 5 * 8 + 4 * 8 + 8 * 4;
// Bytes per cell that the generation works with besides the realization
// arrays: the random path with its sort keys, the single-precision field,
// the simulated flags and the double work fields of G and Y.
constexpr WideInteger SIMULATION_CELL_BYTES = 8 + 8 + 4 + 4 + 1 + 8 + 8;
// Bytes per covariance table entry: the single-precision covariance, the
// three 16-bit template indices and the two double sort arrays.
constexpr WideInteger TABLE_ENTRY_BYTES = 4 + 3 * 2 + 2 * 8;

WideInteger sum(const std::vector<MemoryNeed>& needs) {
    WideInteger s = 0;
    for (const MemoryNeed& n : needs) s += n.bytes;
    return s;
}

std::string count_text(WideInteger n) { return wide_integer_text(n); }

// Table extent along one axis: the offsets -h..h with h = min(n - 1, limit).
WideInteger table_extent(std::int32_t n, std::int32_t limit) {
    const std::int32_t h = std::clamp(n - 1, 0, limit);
    return 2 * static_cast<WideInteger>(h) + 1;
}

}  // namespace

WideInteger RunMemory::peak() const {
    return sum(base) + std::max(sum(generation), sum(statistics));
}

RunMemory run_memory_needs(const InputParameters& p) {
    RunMemory m;
    const WideInteger cells = std::max<WideInteger>(p.exact_cell_count(), 0);
    const WideInteger k = std::max<std::int32_t>(p.NMC, 0);
    const WideInteger rows = std::max<std::int32_t>(p.NB_MEAS, 1);
    const WideInteger order = std::max<std::int32_t>(p.NB_MEAS, 0);
    const bool with_y = p.Y_SCHEME > 0;
    const int fields = with_y ? 2 : 1;
    const std::string cells_text = count_text(cells) + (cells == 1 ? " cell" : " cells");

    m.base.push_back({"the measurement table (" + count_text(rows) + (rows == 1 ? " row)" : " rows)"),
                      rows * MEASUREMENT_ROW_BYTES});
    // Packed for the run, unpacked to a full square during the generation.
    m.base.push_back({"the measurement error matrix of order NB_MEAS = " + count_text(order),
                      8 * (order * (order + 1) / 2 + order * order)});
    m.base.push_back({std::string("the realizations (") + (with_y ? "G and Y, " : "") + cells_text +
                          " x " + count_text(k) + " realizations)",
                      8 * cells * k * fields, true});

    const WideInteger entries = table_extent(p.NX, COVARIANCE_TABLE::MAX_HALF_X) *
                                table_extent(p.NY, COVARIANCE_TABLE::MAX_HALF_YZ) *
                                table_extent(p.NZ, COVARIANCE_TABLE::MAX_HALF_YZ);
    m.generation.push_back({"the covariance table and search template (" + count_text(entries) +
                                " offsets)",
                            entries * TABLE_ENTRY_BYTES});
    // The search's map of the grid inside its margin: a bit for each of at
    // most cells + halo_cell_allowance(cells) cells.
    const WideInteger map_bytes = cells > 0 ? (cells + halo_cell_allowance(cells)) / 8 : 0;
    m.generation.push_back({"the working arrays of the simulation (" + cells_text + ")",
                            cells * SIMULATION_CELL_BYTES + map_bytes, true});

    const StatisticsRequest request = statistics_needed(p.OUTPUT_OPTIONS);
    if (request.covariance) {
        m.statistics.push_back({(with_y ? "the covariances of G and Y for " : "the covariance of ") +
                                    cells_text,
                                8 * (cells * (cells + 1) / 2) * fields, with_y});
    }
    const int per_cell = (request.mean ? 1 : 0) + (request.variance ? 1 : 0);
    if (per_cell > 0) {
        std::string what = request.mean && request.variance ? "the mean and variance"
                           : request.mean                  ? "the mean"
                                                           : "the variance";
        m.statistics.push_back({what + (with_y ? " of G and Y for " : " of ") + cells_text,
                                8 * cells * per_cell * fields, true});
    }
    return m;
}

std::string bytes_text(WideInteger bytes) {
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

void check_run_memory(const RunMemory& memory, std::int64_t available) {
    fileio::RoutineScope scope("CHECK_RUN_MEMORY", __FILE__);
    const WideInteger peak = memory.peak();
    const std::string nothing_done = "\nNothing has been run; no file has been changed.";

    // The largest single need, and every need in the order the run takes them.
    std::vector<const MemoryNeed*> all;
    for (const auto* group : {&memory.base, &memory.generation, &memory.statistics})
        for (const MemoryNeed& n : *group) all.push_back(&n);
    const MemoryNeed* largest = all.front();
    for (const MemoryNeed* n : all)
        if (n->bytes > largest->bytes) largest = n;

    const WideInteger countable = std::min<WideInteger>(
        std::numeric_limits<std::int64_t>::max(),
        static_cast<WideInteger>(std::numeric_limits<std::size_t>::max()));
    if (peak > countable) {
        fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW, 0, {},
                      largest->what + (largest->plural ? " need " : " needs ") + wide_integer_text(largest->bytes) +
                          " bytes, more than a 64-bit size can count" + nothing_done);
    }
    if (available < 0 || peak <= available) return;

    const std::string have = bytes_text(available) + " available";
    std::string detail;
    if (largest->bytes > available) {
        detail = largest->what + (largest->plural ? " need " : " needs ") +
                 bytes_text(largest->bytes) + "; " + have;
    } else {
        // No single array is too large, but the run holds them together.
        const bool statistics_phase = [&] {
            WideInteger g = 0, s = 0;
            for (const MemoryNeed& n : memory.generation) g += n.bytes;
            for (const MemoryNeed& n : memory.statistics) s += n.bytes;
            return s > g;
        }();
        detail = "the run needs " + bytes_text(peak) + " at once (";
        bool first = true;
        for (const auto* group : {&memory.base, statistics_phase ? &memory.statistics : &memory.generation}) {
            for (const MemoryNeed& n : *group) {
                if (n.bytes == 0) continue;
                if (!first) detail += ", ";
                detail += n.what + " " + bytes_text(n.bytes);
                first = false;
            }
        }
        detail += "); " + have;
    }
    fileio::RAISE(fileio::INSUFFICIENT_MEMORY, 0, {}, detail + nothing_done);
}

std::vector<std::string> run_output_names(const InputParameters& p) {
    std::vector<std::string> names = {"Grid.out"};
    const auto& o = p.OUTPUT_OPTIONS;
    const bool with_y = p.Y_SCHEME > 0;
    // With a Y field the tag fits (the input checks see to it).
    const std::string tag = with_y ? ALPHA_TAG(p.alpha) : std::string();
    for (char field : {'G', 'Y'}) {
        if (field == 'Y' && !with_y) continue;
        const std::string stats[] = {STATISTICS_FILE_NAME("Mean", field, o[0], tag),
                                     STATISTICS_FILE_NAME("Cov", field, o[1], tag),
                                     STATISTICS_FILE_NAME("Var", field, o[2], tag),
                                     REALIZATION_FILE_NAME(field, o[3], tag)};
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
        if (!msg.empty()) msg += '\n';
        msg += "\"" + name + "\" is a directory in the working folder; the run writes its file " +
               "of that name there. Rename or remove the directory.";
    }
    if (msg.empty()) return;
    throw fileio::ProgramStop(INPUT_REFUSED_STATUS,
                              msg + "\nNothing has been run; no file has been changed.");
}

void check_run_resources(const InputParameters& p,
                         const std::function<std::int64_t()>& memory_available) {
    fileio::RoutineScope scope("CHECK_RUN_RESOURCES", __FILE__);
    check_output_names(p);
    check_run_memory(run_memory_needs(p), memory_available ? memory_available() : -1);
}

}  // namespace vostik
