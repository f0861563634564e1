#pragma once
// The measurement file logconductivity.dat.
//
// Lines holding "%" are comments and may stand anywhere. Of the data lines,
// the first eight are skipped (a title, the count, and one line naming each
// of the six values of a row); then come R rows, one data line each: an
// integer label (read and discarded) and five reals in free form, separated
// by blanks, tabs or commas: the coordinates along y, x and z, the measured
// value of G and the variance of its error. Values past the sixth are
// ignored; lines after row R are never read.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vostik {

inline constexpr const char* MEASUREMENT_FILE_NAME = " logconductivity.dat";
inline constexpr std::int32_t MEASUREMENT_ROW_WIDTH = 6;

// Reads R rows into `table` (R x 5 doubles, column after column: row index
// fastest). The file is opened on FREE_UNIT and closed again. `nb_meas` rows
// (the first min(nb_meas, R)) must have an error variance of 0 or more.
//
// Errors, each naming the file and the row: a missing file is 29 (nothing is
// created); too few data lines 24 on the file; a row with fewer than six
// values (or closed early by a slash or holding null values) 24 on -5
// "Internal List-Directed Read"; a value that is not a number 59 on -5.
// A value that is not finite, or a negative error variance, stops the run
// with a message and INPUT_REFUSED_STATUS.
void READ_MEASUREMENTS(std::string_view name, std::int32_t row_width, std::int64_t R,
                       std::vector<double>& table, std::int32_t nb_meas);

}  // namespace vostik
