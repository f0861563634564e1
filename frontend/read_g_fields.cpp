// Reads one realization of G_Fields.out with the checks of read_g_fields.h.
#include "frontend/read_g_fields.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "fileio/failure.h"
#include "fileio/free_format_read.h"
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

    const std::int64_t first_line = 3 + (std::int64_t{r} - 1) * n;  // counted from 1
    const std::int64_t last_line = 2 + std::int64_t{r} * n;
    const auto short_file = [&](std::int64_t lines) {
        return GFieldsError(name + " ends after line " + std::to_string(lines) +
                            ": realization " + std::to_string(r) + " of a grid of " +
                            std::to_string(n) + " cells needs lines " +
                            std::to_string(first_line) + " to " + std::to_string(last_line) +
                            ". The file was written for a smaller grid or fewer realizations.");
    };

    // The header lines and the realizations before the requested one.
    std::string_view line;
    for (std::int64_t skipped = 0; skipped < first_line - 1; ++skipped)
        if (!next_line(line)) throw short_file(skipped);

    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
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
            throw GFieldsError(name + ", line " + std::to_string(line_no) + ": realization " +
                               std::to_string(g.realization) + ", cell " + std::to_string(g.cell) +
                               " where realization " + std::to_string(r) + ", cell " +
                               std::to_string(l) +
                               " was expected. The file was written for another grid "
                               "or by another run.");
        values[static_cast<std::size_t>(l - 1)] = g.value;
    }

    // The next line, if any, must start another realization: a cell N + 1 of
    // the same realization means the file belongs to a larger grid.
    if (next_line(line)) {
        const GFieldsLine g = parse_line(line);
        if (g.read.ok() && g.realization == r && g.cell > n)
            throw GFieldsError(name + ", line " + std::to_string(last_line + 1) +
                               ": realization " + std::to_string(r) + " continues with cell " +
                               std::to_string(g.cell) + ", but the grid has " +
                               std::to_string(n) +
                               " cells. The file was written for a larger grid.");
    }
    return values;
}

}  // namespace vostik
