#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input_parameters.h"
#include "fileio/text_file.h"

namespace vostik {

// The input step of a run: READ_INPUT_FILE, then VALIDATE_INPUT (a refused
// input stops the run before any file is touched), then the console size
// estimates. The run then checks its resources (check_run_resources) and
// reads the measurement file; it opens the run log (OPEN_RUN_LOG) only once
// both inputs are accepted, so that a refused input keeps the previous run's
// log along with its outputs.
void READ_INPUT(InputParameters& p);

// Reads the ten data lines of inputdata.dat (file number 1, which must
// exist: error 29 otherwise, nothing is created) into p, applies the
// output-option rule and closes the file. Errors: 24 when the file holds
// fewer than ten data lines, 64 on -5 "Internal Formatted Read" for a field
// that is not a number (the detail line names the file line, the parameter
// and its columns).
void READ_INPUT_FILE(InputParameters& p, std::string_view name = INPUT_FILE_NAME);

// The same reading of the ten data lines from the records of an open text
// file (the file is left open), and from a text in memory that holds what
// inputdata.dat would hold: the front end checks its form by it before it
// writes the file. Errors as READ_INPUT_FILE's, on file number 1.
void READ_INPUT_RECORDS(InputParameters& p, fileio::TextFile& file);
void READ_INPUT_TEXT(InputParameters& p, std::string_view text);

// o1 takes o2 when o2 > 0 and o1 = 0; then o1 takes o3 when o3 > 0 and o1 = 0:
// the statistics need the mean whenever the covariance or the variance is
// computed.
void APPLY_OUTPUT_OPTION_RULE(std::array<std::int32_t, 4>& options);

// The width of a DATA_LINE: only the first 132 characters of a line count.
inline constexpr int DATA_LINE_WIDTH = 132;

// The next DATA_LINE of an open text file: the next line that holds no "%"
// in its first 132 characters, cut or blank-padded to 132 characters. The end
// of the file is error 24 on the file. file.records_read() then gives the
// line number of the returned line.
std::string READ_DATA_LINE(fileio::TextFile& file);

// Opens an input file on `unit` to be read, once and without waiting, and
// refuses one that is not a regular file (a named pipe, a device such as
// /dev/zero, a directory): reading it could wait forever or never end. What
// is refused is what the opening found, not what the name stood for
// before, so a file put in its place meanwhile is caught too. The refusal
// throws fileio::ProgramStop with INPUT_REFUSED_STATUS, the message naming
// the file and what it is, followed by `outcome` ("Nothing has been run;
// ..."). A missing file is error 29, as an opening with status OLD.
fileio::TextFile& OPEN_REGULAR_INPUT(int unit, std::string_view name, std::string_view outcome);

}  // namespace vostik
