/*
 * Reads the measurement table: the file is opened as a regular input on a free unit, the header
 * data lines are skipped, then R rows are parsed in free form, checked one by one and stored
 * column after column. A file that ends too early or a short row is a run-time error whose detail
 * names the file and the row; a value out of range stops the run with INPUT_REFUSED_STATUS and
 * leaves the previous outputs in place.
 */
#include "engine/read_measurements.h"

#include <cmath>
#include <string>

#include "fileio/number_parse.h"
#include "engine/read_input.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/free_format_read.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

void READ_MEASUREMENTS(std::string_view name, std::int32_t row_width, std::int64_t R,
                       std::vector<double>& table, std::int32_t nb_meas) {
    fileio::RoutineScope scope("READ_MEASUREMENTS", __FILE__);
    const int unit = fileio::FREE_UNIT();
    fileio::TextFile& f = OPEN_REGULAR_INPUT(unit, name, "The previous run's output files are kept.");
    const std::string file = f.name();
    // With a row width of 6 this is 8 data lines: the title, the count and one naming line for
    // each of the six values.
    const std::int64_t skipped = 2 + row_width;

    // Row 0 marks the header lines; with R = 1 the message reads "1 row", without the plural.
    auto next_line = [&](std::int64_t row) {
        try {
            return READ_DATA_LINE(f);
        } catch (const fileio::RunTimeError& e) {
            if (e.number() != fileio::END_OF_FILE) throw;
            std::string detail = file + " ends before ";
            detail += row > 0 ? "measurement row " + std::to_string(row) : std::string("its first measurement row");
            detail += ": it needs " + std::to_string(skipped) +
                      " data lines before the rows (a title, the count, one line for each value "
                      "of a row) and " + std::to_string(R) + " row" + (R == 1 ? "" : "s") +
                      " (NB_MEAS = " + std::to_string(nb_meas) +
                      "; lines holding \"%\" are comments)";
            throw e.with_detail(detail);
        }
    };

    for (std::int64_t k = 0; k < skipped; ++k) next_line(0);

    // Column c of row i sits at c * R + i: with R = 3 the error variance of the second row is
    // element 4 * 3 + 1 = 13.
    table.assign(static_cast<std::size_t>(R) * 5, 0.0);
    for (std::int64_t i = 0; i < R; ++i) {
        const std::string line = next_line(i + 1);
        const std::string where = file + ", measurement row " + std::to_string(i + 1) + " (line " +
                                  std::to_string(f.records_read()) + ")";
        std::int32_t label = 0;
        // The label is read and then dropped; the zeros keep the entries that a short line leaves
        // unread defined.
        double v[5] = {0, 0, 0, 0, 0};
        const int got = fileio::FREE_FORMAT_READ(line, {label, v[0], v[1], v[2], v[3], v[4]}, where);
        // A line "7 1.0 2.0" gives got = 3, and the row is raised as an end of file on the
        // internal unit.
        if (got < 6) {
            fileio::RAISE(fileio::END_OF_FILE, fileio::INTERNAL_UNIT, fileio::INTERNAL_LIST_DIRECTED_READ,
                          where + ": " + std::to_string(got) +
                              " of 6 values found (a label, y, x, z, the value and its error variance)");
        }
        static const char* const names[5] = {"the y coordinate", "the x coordinate", "the z coordinate",
                                             "the measured value", "the error variance"};
        // Finiteness is tested first because a NaN compares false against the bounds below and
        // would pass them.
        for (int c = 0; c < 5; ++c) {
            if (!std::isfinite(v[c]))
                throw fileio::ProgramStop(INPUT_REFUSED_STATUS,
                                          where + ": " + names[c] + " is " + fileio::number_text(v[c]) +
                                              "; a finite number is needed\nThe previous run's "
                                              "output files are kept.");
        }
        // Only the first nb_meas rows have their variance tested; with nb_meas <= 0 no row is
        // tested, and later rows may hold any finite variance.
        if (i < nb_meas && v[4] < 0)
            throw fileio::ProgramStop(INPUT_REFUSED_STATUS,
                                      where + ": the error variance is " + fileio::number_text(v[4]) +
                                          "; it must be 0 or more\nThe previous run's output "
                                          "files are kept.");
        // The perturbed values and the coordinates are single-precision
        // numbers in the simulation, and the statistics square the values.
        for (int c = 0; c < 4; ++c) {
            // Covers the three coordinates and the measured value; the error variance has its own
            // bound below.
            if (std::fabs(v[c]) > MAX_MEASURED_MAGNITUDE)
                throw fileio::ProgramStop(
                    INPUT_REFUSED_STATUS,
                    where + ": " + names[c] + " is " + fileio::number_text(v[c]) + "; it must lie between -" +
                        fileio::number_text(MAX_MEASURED_MAGNITUDE) + " and " +
                        fileio::number_text(MAX_MEASURED_MAGNITUDE) +
                        ", so that the perturbed values and their squares stay finite in single "
                        "precision\nThe previous run's output files are kept.");
        }
        // As with the sign test, only the first nb_meas rows are held to this bound.
        if (i < nb_meas && v[4] > MAX_VARIANCE)
            throw fileio::ProgramStop(
                INPUT_REFUSED_STATUS,
                where + ": the error variance is " + fileio::number_text(v[4]) + "; it must lie between 0 and " +
                    fileio::number_text(MAX_VARIANCE) +
                    ", so that the perturbed values stay finite in single precision\nThe previous "
                    "run's output files are kept.");
        // A row is stored only after every test passes, so a refused row leaves the rows before it
        // in the table.
        for (int c = 0; c < 5; ++c)
            table[static_cast<std::size_t>(c) * static_cast<std::size_t>(R) + static_cast<std::size_t>(i)] = v[c];
    }
    fileio::CLOSE_FILE(unit);
}

}  // namespace vostik
