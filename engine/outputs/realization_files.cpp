/*
 * Writes the G realizations, and the Y realizations when asked, to text or record files, and
 * builds their names and the alpha tag that Y names carry. WRITE_REALIZATION_FILES checks the
 * option and the array sizes, then hands both arrays to write_text_files for option 1 or
 * write_record_files for option 2. Each writer opens G, and opens Y only when given a Y pointer,
 * on units from FREE_UNIT, writes every realization and closes what it opened. Both writers read
 * the same layout: realization r holds values (r - 1)*N to r*N - 1. REALIZATION_FILE_NAME makes
 * every name, so writers and readers agree on them.
 */
#include "engine/outputs/realization_files.h"

#include <span>
#include <stdexcept>

#include "engine/outputs/fixed_width_lines.h"
#include "fileio/field_format.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"
#include "fileio/text_file.h"

namespace vostik {

namespace {

using fileio::WRITE_TEXT;

void write_header(fileio::TextFile& f, char field) {
    // The heading is the field letter followed by "(iEle)", so 'G' gives "G(iEle)"; the final '\0'
    // makes the array a C string.
    const char value_heading[] = {field, '(', 'i', 'E', 'l', 'e', ')', '\0'};
    // The heading takes a 30-column text field, the width of the value field on the data lines
    // below it.
    WRITE_TEXT(f).LITERAL("  Field n.      iEle").TEXT_FIELD(30, value_heading);
    WRITE_TEXT(f).LITERAL("  --------  --------  ----------------------------");
}

// One line: realization k and cell i, each in 10 columns, and the value in
// an exponent field of 30 columns with 20 digits.
bool render_line(char* out, std::int64_t k, std::int64_t i, double value) {
    bool ok = fileio::FORMAT_INTEGER_FIELD(out, 10, k);
    // Each call is made before ok is combined, so every field is formatted even after an earlier
    // one fails, and ok still reports any failure to the caller.
    ok = fileio::FORMAT_INTEGER_FIELD(out + 10, 10, i) && ok;
    return fileio::FORMAT_EXPONENT_FIELD(out + 20, 30, 20, value) && ok;
}

void write_text_files(const double* g, const double* y, std::size_t cells, std::int32_t k,
                      std::string_view tag) {
    const int g_unit = fileio::FREE_UNIT();
    // Each file is created new in the folder: nothing is written through a
    // link or into a named pipe that stands under its name.
    fileio::TextFile& gf =
        fileio::OPEN_TEXT_FILE(g_unit, REALIZATION_FILE_NAME('G', 1, tag), fileio::FileStatus::REPLACE);
    write_header(gf, 'G');
    int y_unit = -1;
    fileio::TextFile* yf = nullptr;
    // WRITE_REALIZATION_FILES passes a non-null Y pointer whenever Y_SCHEME > 0, even with no
    // cells, so the Y file then exists with its header only.
    if (y) {
        y_unit = fileio::FREE_UNIT();
        yf = &fileio::OPEN_TEXT_FILE(y_unit, REALIZATION_FILE_NAME('Y', 1, tag),
                                     fileio::FileStatus::REPLACE);
        write_header(*yf, 'Y');
    }
    // Realization after realization, so that realization r is one block of
    // N lines that a reader reaches by skipping the blocks before it.
    const std::int64_t n = static_cast<std::int64_t>(cells);
    // The count is kept in 64 bits: N = 100000 cells and K = 50000 realizations give 5e9 lines,
    // more than 32 bits hold.
    const std::int64_t lines = n * k;
    WRITE_FIXED_WIDTH_LINES(gf, lines, 50, [&](std::int64_t line, char* out) {
        return render_line(out, line / n + 1, line % n + 1, g[line]);
    });
    if (yf) {
        WRITE_FIXED_WIDTH_LINES(*yf, lines, 50, [&](std::int64_t line, char* out) {
            return render_line(out, line / n + 1, line % n + 1, y[line]);
        });
    }
    // Units are closed only after all lines are written; the Y unit is closed only when it was
    // opened.
    fileio::CLOSE_FILE(g_unit);
    if (yf) fileio::CLOSE_FILE(y_unit);
}

void write_record_files(const double* g, const double* y, std::size_t cells, std::int32_t k,
                        std::string_view tag) {
    const int g_unit = fileio::FREE_UNIT();
    fileio::RecordFile& gf =
        fileio::OPEN_RECORD_FILE(g_unit, REALIZATION_FILE_NAME('G', 2, tag), fileio::FileStatus::REPLACE);
    int y_unit = -1;
    fileio::RecordFile* yf = nullptr;
    if (y) {
        y_unit = fileio::FREE_UNIT();
        yf = &fileio::OPEN_RECORD_FILE(y_unit, REALIZATION_FILE_NAME('Y', 2, tag),
                                       fileio::FileStatus::REPLACE);
    }
    for (std::int32_t r = 1; r <= k; ++r) {
        // The offset is computed in size_t. With N = 3 and r = 2, base is 3 and the record holds
        // g[3] to g[5], so a reader reaches realization r by skipping r - 1 records.
        const std::size_t base = static_cast<std::size_t>(r - 1) * cells;
        gf.WRITE_RECORD(std::span<const double>(g + base, cells));
        if (yf) yf->WRITE_RECORD(std::span<const double>(y + base, cells));
    }
    fileio::CLOSE_FILE(g_unit);
    if (yf) fileio::CLOSE_FILE(y_unit);
}

}  // namespace

std::string REALIZATION_FILE_NAME(char field, std::int32_t option, std::string_view ALPHA_TAG) {
    // Any option other than 1 or 2 has no file and gives an empty name.
    if (option != 1 && option != 2) return {};
    std::string name(1, field);
    name += option == 1 ? "_Fields" : "_Fields_unfmt";
    // Only Y names carry the tag: ('Y', 2, "1.25") gives Y_Fields_unfmt_alpha_1.25.out, while
    // ('G', 1, tag) gives G_Fields.out whatever the tag.
    if (field != 'G') {
        name += "_alpha_";
        name += ALPHA_TAG;
    }
    name += ".out";
    return name;
}

void WRITE_REALIZATION_FILES(const std::vector<double>& G_FIELDS,
                             const std::vector<double>& Y_FIELDS, std::int32_t N,
                             std::int32_t NMC, std::int32_t option, std::int32_t Y_SCHEME,
                             std::string_view ALPHA_TAG) {
    fileio::RoutineScope scope("WRITE_REALIZATION_FILES", __FILE__);
    if (option != 1 && option != 2) return;
    // A negative N or NMC counts as zero, so the size check and the writers see no values instead
    // of a huge unsigned size.
    const std::size_t cells = N > 0 ? static_cast<std::size_t>(N) : 0;
    const std::int32_t k = NMC > 0 ? NMC : 0;
    const std::size_t values = cells * static_cast<std::size_t>(k);
    const bool with_y = Y_SCHEME > 0;
    // The check comes before any file is opened, so arrays that are too short throw without
    // replacing the old files.
    if (G_FIELDS.size() < values || (with_y && Y_FIELDS.size() < values)) {
        throw std::logic_error("WRITE_REALIZATION_FILES: realization arrays smaller than N x NMC");
    }
    const double* y = with_y ? Y_FIELDS.data() : nullptr;
    // An empty Y vector may give a null data pointer, and the writers would then leave Y out.
    // Passing the size check with an empty Y means N*K is 0, so this zero is never read; it only
    // keeps the Y file.
    if (with_y && y == nullptr) {
        static const double none = 0.0;  // no cells: the Y file still exists
        y = &none;
    }
    if (option == 1) {
        write_text_files(G_FIELDS.data(), y, cells, k, ALPHA_TAG);
    } else {
        write_record_files(G_FIELDS.data(), y, cells, k, ALPHA_TAG);
    }
}

std::string ALPHA_TAG(double alpha) {
    // INTERNAL_WRITE returns as a string what the writer formats.
    return fileio::INTERNAL_WRITE([&](fileio::TextRecordWriter& w) { w.FIXED_FIELD(4, 2, alpha); });
}

bool alpha_tag_fits(double alpha) {
    char tag[4];
    // This formats into a scratch buffer with the same 4 columns and 2 decimals as ALPHA_TAG, then
    // drops the text and keeps only the result of the call.
    return fileio::FORMAT_FIXED_FIELD(tag, 4, 2, alpha);
}

}  // namespace vostik
