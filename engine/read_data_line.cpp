#include "engine/read_data_line.h"

#include "fileio/routine_trace.h"

namespace vostik {

std::string READ_DATA_LINE(fileio::TextFile& file) {
    fileio::RoutineScope scope("READ_DATA_LINE", __FILE__);
    for (;;) {
        std::string_view record = file.READ_RECORD();
        std::string line(record.substr(0, DATA_LINE_WIDTH));
        line.resize(DATA_LINE_WIDTH, ' ');
        if (line.find('%') == std::string::npos) return line;
    }
}

}  // namespace vostik
