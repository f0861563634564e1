#pragma once
#include <string>
#include <string_view>

#include "fileio/text_file.h"

namespace vostik {

// The width of a DATA_LINE: only the first 132 characters of a line count.
inline constexpr int DATA_LINE_WIDTH = 132;

// The next DATA_LINE of an open text file: the next line that holds no "%"
// in its first 132 characters, cut or blank-padded to 132 characters. The end
// of the file is error 24 on the file. file.records_read() then gives the
// line number of the returned line.
std::string READ_DATA_LINE(fileio::TextFile& file);

// Refuses an input file that exists but is not a regular file (a named pipe,
// a device such as /dev/zero, a directory): reading it could wait forever
// or never end. Throws fileio::ProgramStop with INPUT_REFUSED_STATUS, the
// message naming the file and what it is, followed by `outcome` ("Nothing
// has been run; ..."). A missing file is left to the opening.
void REQUIRE_REGULAR_INPUT(std::string_view name, std::string_view outcome);

}  // namespace vostik
