// Reads one realization of G_Fields.out with the checks of read_g_fields.h.
#include "frontend/read_g_fields.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "fileio/failure.h"
#include "fileio/free_format_read.h"
#include "fileio/number_parse.h"
#include "fileio/text_file.h"

namespace vostik {

namespace {

// The file number G_Fields.out is read on; it appears only in the messages of
// the file layer, which this reader turns into its own.
constexpr int G_FIELDS_UNIT = 15;

// One line of the file: realization number, cell number, value. A line that
// does not hold them returns the file layer's account of what is wrong.
struct GFieldsLine {
    std::int32_t realization = 0, cell = 0;
    double value = 0.0;
    fileio::FreeReadOutcome read;
};

// Reads the line's three values in free form (anything after the third is
// dropped). NaN and Infinity are not values of a field.
GFieldsLine parse_line(std::string_view line) {
    GFieldsLine l;
    l.read = fileio::try_free_format_read(line, {l.realization, l.cell, l.value}, false);
    if (l.read.ok() && l.read.filled < 3) {
        // A slash or a null value left a value out.
        l.read.error = fileio::LIST_DIRECTED_SYNTAX;
        l.read.detail = std::to_string(l.read.filled) + " of 3 values given";
    }
    return l;
}

std::string name_of(const std::filesystem::path& file) { return file.filename().string(); }

// Every data line counts at least "1 1 0" and its line end.
constexpr std::int64_t SHORTEST_DATA_LINE = 6;

// What a realization file holds, found by reading it through: its data
// lines, and the cells of its first realization (the lines up to the first
// with another realization number).
struct GFieldsLayout {
    std::int64_t data_lines = 0;
    std::int64_t cells = 0;
};

GFieldsLayout layout_of(const std::filesystem::path& file) {
    GFieldsLayout layout;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return layout;
    fileio::TextFile in(fd, true, G_FIELDS_UNIT, name_of(file), fileio::LineEnd::CRLF, false);
    std::string_view line;
    std::int64_t read = 0;
    bool first_realization = true;
    std::int32_t first = 0;
    try {
        while (in.TRY_READ_RECORD(line)) {
            if (++read <= 2) continue;  // the header
            ++layout.data_lines;
            if (!first_realization) continue;
            const GFieldsLine g = parse_line(line);
            if (layout.cells == 0 && g.read.ok()) first = g.realization;
            if (g.read.ok() && g.realization == first) {
                ++layout.cells;
            } else {
                first_realization = false;
            }
        }
    } catch (const fileio::RunTimeError&) {
        // What was read so far is what the file holds.
    }
    return layout;
}

// What a user needs to hear first when realization `r` of the project's grid
// is not in the file: what the file holds against what the grid needs. Empty
// when the file's layout does not explain it.
std::string in_user_words(const std::filesystem::path& file, std::int32_t nx, std::int32_t ny,
                          std::int32_t nz, std::int32_t r) {
    const std::int64_t n = std::int64_t{nx} * ny * nz;
    const GFieldsLayout l = layout_of(file);
    const std::string name = name_of(file);
    const std::string grid = std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz);
    const std::string run_again = " Run the generator for this project.";
    if (l.data_lines == 0) return name + " holds no realization." + run_again;
    if (l.cells != n)
        return name + " holds realizations of " + std::to_string(l.cells) + " cells, but the project's grid of " +
               grid + " has " + std::to_string(n) + " cells: the file was not written for this grid." + run_again;
    const std::int64_t realizations = l.data_lines / n;
    if (realizations < r)
        return name + " holds " + std::to_string(realizations) +
               (realizations == 1 ? " realization" : " realizations") + " of the project's " + grid +
               " cells; realization " + std::to_string(r) + " is not in it." + run_again;
    return std::string();
}

}  // namespace

std::vector<double> read_g_fields(const std::filesystem::path& file, std::int32_t nx,
                                  std::int32_t ny, std::int32_t nz, std::int32_t r) {
    const std::string name = name_of(file);
    if (nx < 1 || ny < 1 || nz < 1)
        throw GFieldsError("The grid has no cells (Nx = " + std::to_string(nx) +
                           ", Ny = " + std::to_string(ny) + ", Nz = " + std::to_string(nz) +
                           "): nothing to read from " + name + ".");
    if (r < 1)
        throw GFieldsError("Realization " + std::to_string(r) +
                           " does not exist: realizations count from 1.");
    const std::int64_t n = std::int64_t{nx} * ny * nz;
    if (n > std::numeric_limits<std::int32_t>::max())
        throw GFieldsError("The grid has " + std::to_string(n) +
                           " cells, more than a realization file can number.");

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw GFieldsError(name + " not found in the working directory. The generator writes "
                           "it only when the realizations are written as a text file "
                           "(realization output option 1); run the generator first.");
    // Opened for reading only, so that a missing file is never created.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw GFieldsError(name + " cannot be opened for reading: " + std::strerror(errno) + ".");
    fileio::TextFile in(fd, true, G_FIELDS_UNIT, name, fileio::LineEnd::CRLF, false);
    const auto next_line = [&](std::string_view& line) {
        try {
            return in.TRY_READ_RECORD(line);
        } catch (const fileio::RunTimeError&) {
            throw GFieldsError(name + " could not be read.");
        }
    };
    // A refusal that the file was written for another grid or run: what it
    // holds in the user's words first, then the detail of the line.
    const auto mismatch = [&](const std::string& detail) {
        const std::string words = in_user_words(file, nx, ny, nz, r);
        return GFieldsError(words.empty() ? detail : words + "\n" + detail);
    };

    const std::int64_t first_line = 3 + (std::int64_t{r} - 1) * n;  // counted from 1
    const std::int64_t last_line = 2 + std::int64_t{r} * n;
    const auto short_file = [&](std::int64_t lines) {
        return mismatch(name + " ends after line " + std::to_string(lines) + ": realization " +
                        std::to_string(r) + " of a grid of " + std::to_string(n) + " cells needs lines " +
                        std::to_string(first_line) + " to " + std::to_string(last_line) +
                        ". The file was written for a smaller grid or fewer realizations.");
    };

    // The file must be long enough for the lines the realization needs before
    // their values are given memory: a grid far larger than the file's is
    // refused here, not by an allocation that cannot succeed.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size < SHORTEST_DATA_LINE * (std::int64_t{r} * n) + 2) {
        std::string_view line;
        std::int64_t lines = 0;
        while (next_line(line)) ++lines;
        throw short_file(lines);
    }
    std::vector<double> values;
    try {
        // Reserved, not filled: the pages are touched as the lines are read.
        values.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        char gigabytes[32];
        std::snprintf(gigabytes, sizeof gigabytes, "%.1f", static_cast<double>(n) * 8.0 / 1e9);
        throw GFieldsError("Not enough memory to read realization " + std::to_string(r) + " of " + name +
                           ": its " + std::to_string(n) + " cells need " + gigabytes +
                           " GB. Free some memory, or choose a smaller grid.");
    }

    // The header lines and the realizations before the requested one.
    std::string_view line;
    for (std::int64_t skipped = 0; skipped < first_line - 1; ++skipped)
        if (!next_line(line)) throw short_file(skipped);

    for (std::int64_t l = 1; l <= n; ++l) {
        const std::int64_t line_no = first_line + l - 1;
        if (!next_line(line)) throw short_file(line_no - 1);
        const GFieldsLine g = parse_line(line);
        if (!g.read.ok())
            throw GFieldsError(name + ", line " + std::to_string(line_no) +
                               ": expected a realization number, a cell number and a value, "
                               "found \"" + std::string(line.substr(0, 80)) + "\".\n" +
                               g.read.detail + ".");
        if (g.realization != r || g.cell != l)
            throw mismatch(name + ", line " + std::to_string(line_no) + ": realization " +
                           std::to_string(g.realization) + ", cell " + std::to_string(g.cell) +
                           " where realization " + std::to_string(r) + ", cell " + std::to_string(l) +
                           " was expected. The file was written for another grid or by another run.");
        if (!(std::fabs(g.value) <= MAX_PLOTTED_MAGNITUDE))
            throw GFieldsError(name + ", line " + std::to_string(line_no) + ": the value " +
                               fileio::number_text(g.value) +
                               " is beyond what the variogram, the map and the VTK file take: at most " +
                               fileio::number_text(MAX_PLOTTED_MAGNITUDE) +
                               " in magnitude, so that half the squared difference of two values is a "
                               "single-precision number. Run the generator again for this project.");
        values.push_back(g.value);
    }

    // The next line, if any, must start another realization: a cell N + 1 of
    // the same realization means the file belongs to a larger grid.
    if (next_line(line)) {
        const GFieldsLine g = parse_line(line);
        if (g.read.ok() && g.realization == r && g.cell > n)
            throw mismatch(name + ", line " + std::to_string(last_line + 1) + ": realization " +
                           std::to_string(r) + " continues with cell " + std::to_string(g.cell) +
                           ", but the grid has " + std::to_string(n) +
                           " cells. The file was written for a larger grid.");
    }
    return values;
}

}  // namespace vostik
