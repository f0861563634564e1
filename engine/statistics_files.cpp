/*
 * Writes the per-cell mean, the packed covariance and the per-cell variance of the G or Y field,
 * each to its own file. Option 1 writes text, option 2 writes one unformatted record, and any
 * other option writes nothing. The public writers open a trace scope and hand off to
 * write_statistics, which uses options 0, 1 and 2 in that order. WRITE_G_STATISTICS writes the
 * grid file first. STATISTICS_FILE_NAME builds every name and adds the alpha tag for fields other
 * than G.
 */
#include "engine/statistics_files.h"

#include <span>
#include <stdexcept>

#include "engine/field_statistics.h"
#include "engine/free_unit.h"
#include "engine/grid_file.h"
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
    if (option != 1 && option != 2) return;
    // N of 0 or less gives zero cells: a text file with only its two heading lines, or an empty
    // record.
    const std::size_t cells = n > 0 ? static_cast<std::size_t>(n) : 0;
    // A short array throws before this file is opened. Files already written by the same call stay
    // on disk, and this one is not created.
    if (values.size() < cells) throw std::logic_error("statistics array shorter than N");
    const std::string name = STATISTICS_FILE_NAME(kind, field, option, tag);
    const int unit = FREE_UNIT();
    if (option == 1) {
        fileio::TextFile& f = fileio::OPEN_TEXT_FILE(unit, name);
        // Example: kind Mean and field G give the heading Mean[G(iEle)].
        const std::string heading = std::string(kind) + "[" + field + "(iEle)]";
        WRITE_TEXT(f).LITERAL("      iEle").TEXT_FIELD(30, heading);
        WRITE_TEXT(f).LITERAL(" --------- ").LITERAL(DASHES_29);
        for (std::size_t i = 0; i < cells; ++i) {
            WRITE_TEXT(f).INTEGER_FIELD(10, static_cast<std::int64_t>(i + 1)).EXPONENT_FIELD(30, 20, values[i]);
        }
    } else {
        fileio::RecordFile& f = fileio::OPEN_RECORD_FILE(unit, name);
        f.WRITE_RECORD(std::span<const double>(values.data(), cells));
    }
    fileio::CLOSE_FILE(unit);
}

// Covariance: one line per pair, column j (outer) and row i <= j (inner) each
// in 10 columns and the value; or one record of the packed elements.
void write_covariance(char field, std::int32_t option, std::string_view tag,
                      const std::vector<double>& packed, std::int32_t n) {
    if (option != 1 && option != 2) return;
    // PACKED_LENGTH is the N(N + 1)/2 named in the error; for N = 3 that is 6 elements.
    const std::int64_t length = PACKED_LENGTH(n);
    if (packed.size() < static_cast<std::uint64_t>(length)) {
        throw std::logic_error("covariance array shorter than N(N + 1)/2");
    }
    const std::string name = STATISTICS_FILE_NAME("Cov", field, option, tag);
    const int unit = FREE_UNIT();
    if (option == 1) {
        fileio::TextFile& f = fileio::OPEN_TEXT_FILE(unit, name);
        // The value heading names the same cell twice, as the file always has.
        const char heading[] = {'C', 'o', 'v', '[', field, '(', 'i', 'E', 'l', 'e', '2', ')', ',',
                                field, '(', 'i', 'E', 'l', 'e', '2', ')', ']', '\0'};
        WRITE_TEXT(f).LITERAL("     iEle1     iEle2").TEXT_FIELD(30, heading);
        WRITE_TEXT(f).LITERAL(" --------- --------- ").LITERAL(DASHES_29);
        const double* c = packed.data();
        // Lines follow the packed order. For N = 2 they are (1,1), (2,1) and (2,2), reading
        // elements 0, 1 and 2 in turn.
        for (std::int64_t j = 1; j <= n; ++j) {
            for (std::int64_t i = 1; i <= j; ++i) {
                WRITE_TEXT(f).INTEGER_FIELD(10, j).INTEGER_FIELD(10, i).EXPONENT_FIELD(30, 20, *c++);
            }
        }
    } else {
        fileio::RecordFile& f = fileio::OPEN_RECORD_FILE(unit, name);
        f.WRITE_RECORD(std::span<const double>(packed.data(), static_cast<std::size_t>(length)));
    }
    fileio::CLOSE_FILE(unit);
}

void write_statistics(char field, const std::vector<double>& mean,
                      const std::vector<double>& covariance, const std::vector<double>& variance,
                      std::int32_t n, const std::array<std::int32_t, 4>& options,
                      std::string_view tag) {
    // Only options 0 to 2 are read here. An exception from one writer leaves the later files of
    // this call unwritten.
    write_per_cell("Mean", field, options[0], tag, mean, n);
    write_covariance(field, options[1], tag, covariance, n);
    write_per_cell("Var", field, options[2], tag, variance, n);
}

}  // namespace

std::string STATISTICS_FILE_NAME(std::string_view kind, char field, std::int32_t option,
                                 std::string_view ALPHA_TAG) {
    // Any option other than 1 or 2 yields an empty name; the writers write nothing for those
    // options.
    if (option != 1 && option != 2) return {};
    // Example: Cov, field Y, option 2 and tag t give Cov_YY_unfmt_alpha_t.out; Mean, field G and
    // option 1 give Mean_G.out.
    std::string name(kind);
    name += '_';
    name += field;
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
    // The grid file is written even when every option asks for no statistics file.
    WRITE_GRID_FILE(NX, NY, NZ, DX, DY, DZ);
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
    // The Y files carry ALPHA_TAG in their names, and no grid file is written for them.
    write_statistics('Y', FIELD_MEAN, FIELD_COVARIANCE, FIELD_VARIANCE, N, OUTPUT_OPTIONS,
                     ALPHA_TAG);
}

}  // namespace vostik
