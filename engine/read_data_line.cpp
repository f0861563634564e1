/*
 * Reads comment-free data lines cut to a fixed width, and refuses an input path that names an
 * existing file that is not a regular file.
 */
#include "engine/read_data_line.h"

#include <sys/stat.h>

#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

std::string READ_DATA_LINE(fileio::TextFile& file) {
    fileio::RoutineScope scope("READ_DATA_LINE", __FILE__);
    // The loop ends only by returning a line or by an exception out of READ_RECORD; a run of
    // comment lines is simply passed over.
    for (;;) {
        std::string_view record = file.READ_RECORD();
        // The cut comes before the search, so a "%" past column 132 leaves the line a data line.
        std::string line(record.substr(0, DATA_LINE_WIDTH));
        line.resize(DATA_LINE_WIDTH, ' ');
        if (line.find('%') == std::string::npos) return line;
    }
}

void REQUIRE_REGULAR_INPUT(std::string_view name, std::string_view outcome) {
    const std::string file(fileio::TRIM_FILE_NAME(name));
    struct stat st {};
    // Any stat failure returns here without a refusal, not only a missing file, and so does a
    // regular file.
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
    // The last branch covers every file type not tested above.
    const char* kind = S_ISFIFO(st.st_mode)  ? "a named pipe (FIFO)"
                       : S_ISCHR(st.st_mode) ? "a character device"
                       : S_ISBLK(st.st_mode) ? "a block device"
                       : S_ISDIR(st.st_mode) ? "a directory"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "not a file";
    throw fileio::ProgramStop(INPUT_REFUSED_STATUS, file + " is " + kind +
                                                        "; it must be a regular text file\n" +
                                                        std::string(outcome));
}

}  // namespace vostik
