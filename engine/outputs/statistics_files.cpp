/*
 * Writes Grid.out and the mean, covariance and variance files of the G or Y field.
 * WRITE_G_STATISTICS writes the grid file first; then it, like WRITE_Y_STATISTICS, calls
 * write_statistics. That passes options[0], options[1] and options[2], in that order, to the mean,
 * covariance and variance writers; options[3] is not read here. Each writer returns at once for an
 * option other than 1 or 2. Otherwise it checks its array length, takes a unit from FREE_UNIT,
 * writes either a text file of fixed-width lines or one record, and closes the unit.
 * STATISTICS_FILE_NAME builds every name, and only Y names carry the tag.
 */
#include "engine/outputs/statistics_files.h"

#include <span>
#include <stdexcept>

#include "engine/outputs/field_statistics.h"
#include "engine/outputs/fixed_width_lines.h"
#include "fileio/field_format.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

using fileio::WRITE_TEXT;

const char* const DASHES_29 = "-----------------------------";

// Mean or variance: one line per cell, iEle in 10 columns and the value in an
// exponent field of 30 columns with 20 digits; or one record of N doubles.
void write_per_cell(std::string_view kind, char field, std::int32_t option,
                    std::string_view tag, const std::vector<double>& values, std::int32_t n) {
    // The option is tested before the array, so a statistic that is not written may come with an
    // array of any length, empty included.
    if (option != 1 && option != 2) return;
    const std::size_t cells = n > 0 ? static_cast<std::size_t>(n) : 0;
    // Only the first N values are written; a longer array is accepted.
    if (values.size() < cells) throw std::logic_error("statistics array shorter than N");
    const std::string name = STATISTICS_FILE_NAME(kind, field, option, tag);
    const int unit = fileio::FREE_UNIT();
    if (option == 1) {
        fileio::TextFile& f = fileio::OPEN_TEXT_FILE(unit, name, fileio::FileStatus::REPLACE);
        // "Mean" with 'G' gives the heading "Mean[G(iEle)]".
        const std::string heading = std::string(kind) + "[" + field + "(iEle)]";
        WRITE_TEXT(f).LITERAL("      iEle").TEXT_FIELD(30, heading);
        WRITE_TEXT(f).LITERAL(" --------- ").LITERAL(DASHES_29);
        WRITE_FIXED_WIDTH_LINES(f, static_cast<std::int64_t>(cells), 40, [&](std::int64_t i, char* out) {
            // The callback counts cells from 0, while the file numbers them from 1. Both fields
            // are formatted before ok is combined, so a failing cell number still leaves the value
            // written.
            const bool ok = fileio::FORMAT_INTEGER_FIELD(out, 10, i + 1);
            return fileio::FORMAT_EXPONENT_FIELD(out + 10, 30, 20, values[static_cast<std::size_t>(i)]) && ok;
        });
    } else {
        fileio::RecordFile& f = fileio::OPEN_RECORD_FILE(unit, name, fileio::FileStatus::REPLACE);
        // All N values go in one record, so a reader takes the whole statistic in a single read.
        f.WRITE_RECORD(std::span<const double>(values.data(), cells));
    }
    fileio::CLOSE_FILE(unit);
}

// Covariance: one line per pair, column j (outer) and row i <= j (inner) each
// in 10 columns and the value; or one record of the packed elements.
void write_covariance(char field, std::int32_t option, std::string_view tag,
                      const std::vector<double>& packed, std::int32_t n) {
    if (option != 1 && option != 2) return;
    const std::int64_t length = PACKED_LENGTH(n);
    // The 64-bit length is compared as unsigned with the vector size; the check comes before the
    // file is opened, so a short array leaves the old file in place.
    if (packed.size() < static_cast<std::uint64_t>(length)) {
        throw std::logic_error("covariance array shorter than N(N + 1)/2");
    }
    const std::string name = STATISTICS_FILE_NAME("Cov", field, option, tag);
    const int unit = fileio::FREE_UNIT();
    if (option == 1) {
        fileio::TextFile& f = fileio::OPEN_TEXT_FILE(unit, name, fileio::FileStatus::REPLACE);
        // The value heading names the same cell twice, as the file always has.
        const char heading[] = {'C', 'o', 'v', '[', field, '(', 'i', 'E', 'l', 'e', '2', ')', ',',
                                field, '(', 'i', 'E', 'l', 'e', '2', ')', ']', '\0'};
        // Two 10-column cell numbers and then the 30-column heading line up with the 50-character
        // data lines.
        WRITE_TEXT(f).LITERAL("     iEle1     iEle2").TEXT_FIELD(30, heading);
        WRITE_TEXT(f).LITERAL(" --------- --------- ").LITERAL(DASHES_29);
        // Line p (from 0) holds packed element p: column j (outer), row i <= j.
        WRITE_FIXED_WIDTH_LINES(f, length, 50, [&](std::int64_t p, char* out) {
            const std::int64_t j = PACKED_COLUMN(p + 1);
            // Positions count from 1 in this calculation. In the layout where column j begins
            // after j(j - 1)/2 elements, line p = 4 is position 5, which falls in column 3, and
            // the row is 5 - 3 = 2.
            const std::int64_t i = p + 1 - PACKED_POSITION(0, j);
            bool ok = fileio::FORMAT_INTEGER_FIELD(out, 10, j);
            ok = fileio::FORMAT_INTEGER_FIELD(out + 10, 10, i) && ok;
            return fileio::FORMAT_EXPONENT_FIELD(out + 20, 30, 20, packed[static_cast<std::size_t>(p)]) && ok;
        });
    } else {
        fileio::RecordFile& f = fileio::OPEN_RECORD_FILE(unit, name, fileio::FileStatus::REPLACE);
        f.WRITE_RECORD(std::span<const double>(packed.data(), static_cast<std::size_t>(length)));
    }
    fileio::CLOSE_FILE(unit);
}

void write_statistics(char field, const std::vector<double>& mean,
                      const std::vector<double>& covariance, const std::vector<double>& variance,
                      std::int32_t n, const std::array<std::int32_t, 4>& options,
                      std::string_view tag) {
    // The files are created in the order mean, covariance, variance. Each depends only on its own
    // option, so skipping one statistic leaves the others written.
    write_per_cell("Mean", field, options[0], tag, mean, n);
    write_covariance(field, options[1], tag, covariance, n);
    write_per_cell("Var", field, options[2], tag, variance, n);
}

}  // namespace

std::string STATISTICS_FILE_NAME(std::string_view kind, char field, std::int32_t option,
                                 std::string_view ALPHA_TAG) {
    if (option != 1 && option != 2) return {};
    std::string name(kind);
    name += '_';
    name += field;
    // Covariance doubles the field letter: Cov_YY_unfmt_alpha_1.25.out, where the mean gives
    // Mean_G.out.
    if (kind == "Cov") name += field;
    if (option == 2) name += "_unfmt";
    if (field != 'G') {
        name += "_alpha_";
        name += ALPHA_TAG;
    }
    name += ".out";
    return name;
}

void WRITE_G_STATISTICS(const std::vector<double>& FIELD_MEAN,
                        const std::vector<double>& FIELD_COVARIANCE,
                        const std::vector<double>& FIELD_VARIANCE, std::int32_t N,
                        std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                        double DZ, const std::array<std::int32_t, 4>& OUTPUT_OPTIONS) {
    fileio::RoutineScope scope("WRITE_G_STATISTICS", __FILE__);
    WRITE_GRID_FILE(NX, NY, NZ, DX, DY, DZ);
    // G names carry no tag, so an empty one is passed.
    write_statistics('G', FIELD_MEAN, FIELD_COVARIANCE, FIELD_VARIANCE, N, OUTPUT_OPTIONS, {});
}

void WRITE_Y_STATISTICS(const std::vector<double>& FIELD_MEAN,
                        const std::vector<double>& FIELD_COVARIANCE,
                        const std::vector<double>& FIELD_VARIANCE, std::int32_t N,
                        std::int32_t /*NX*/, std::int32_t /*NY*/, std::int32_t /*NZ*/,
                        double /*DX*/, double /*DY*/, double /*DZ*/,
                        const std::array<std::int32_t, 4>& OUTPUT_OPTIONS,
                        std::string_view ALPHA_TAG) {
    fileio::RoutineScope scope("WRITE_Y_STATISTICS", __FILE__);
    // Grid.out is not written here; only the G call writes it.
    write_statistics('Y', FIELD_MEAN, FIELD_COVARIANCE, FIELD_VARIANCE, N, OUTPUT_OPTIONS,
                     ALPHA_TAG);
}

void WRITE_GRID_FILE(std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                     double DZ) {
    fileio::RoutineScope scope("WRITE_GRID_FILE", __FILE__);
    using fileio::WRITE_TEXT;
    const int unit = fileio::FREE_UNIT();
    fileio::TextFile& f = fileio::OPEN_TEXT_FILE(unit, "Grid.out", fileio::FileStatus::REPLACE);
    WRITE_TEXT(f).LITERAL("      iEle             x(iEle)             y(iEle)             z(iEle)");
    WRITE_TEXT(f).LITERAL(" --------- ------------------- ------------------- -------------------");
    std::int64_t cell = 0;
    // With z outermost and x innermost, cells come in iEle order with x fastest, and the z and y
    // centres are computed once per plane and per row.
    for (std::int32_t iz = 1; iz <= NZ; ++iz) {
        const double z = cell_centre(iz, DZ);
        for (std::int32_t iy = 1; iy <= NY; ++iy) {
            const double y = cell_centre(iy, DY);
            for (std::int32_t ix = 1; ix <= NX; ++ix) {
                // Since cell is incremented before use, the first line is iEle 1 and the last is
                // NX*NY*NZ. With DX = 2, ix = 3 gives a centre of (2 + 0.5)*2 = 5.
                WRITE_TEXT(f).INTEGER_FIELD(10, ++cell).EXPONENT_FIELD(20, 10, cell_centre(ix, DX))
                    .EXPONENT_FIELD(20, 10, y).EXPONENT_FIELD(20, 10, z);
            }
        }
    }
    fileio::CLOSE_FILE(unit);
}

}  // namespace vostik
