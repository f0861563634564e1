#include "engine/run_end.h"

#include "engine/input_parameters.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

std::string RUN_END_STAMP(std::string_view date_text) {
    std::string text(date_text.substr(0, 24));
    text.resize(24, ' ');
    std::string stamp;
    stamp.reserve(26);
    stamp.append(text, 0, 3);   // weekday
    stamp += "  ";
    stamp.append(text, 8, 2);   // day of the month
    stamp += '-';
    stamp.append(text, 4, 3);   // month
    stamp += '-';
    stamp.append(text, 20, 4);  // year
    stamp += "  ";
    stamp.append(text, 11, 8);  // hh:mm:ss
    return stamp;
}

double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start) {
    fileio::RoutineScope scope("WRITE_RUN_END", __FILE__);
    using fileio::WRITE_TEXT;
    const std::string date_text = env.date_text();
    const double cpu_now = env.cpu_seconds();
    const double minutes = (cpu_now - cpu_start) / 60.0;

    fileio::TextFile& log = fileio::TEXT_UNIT(DEBUG_UNIT);
    WRITE_TEXT(log).LINE_BREAK().LINE_BREAK().LINE_BREAK().LINE_BREAK().LITERAL(
        "     Normal Termination of the simulation");
    WRITE_TEXT(log).LINE_BREAK().LITERAL("     Elapsed Time:").FIXED_FIELD(9, 2, minutes).LITERAL(" min");
    WRITE_TEXT(log).LINE_BREAK().LITERAL("     Ending time ...........: ").TEXT_FIELD(RUN_END_STAMP(date_text));

    WRITE_TEXT(fileio::CONSOLE()).LINE_BREAK().LITERAL("     Elapsed Time:").FIXED_FIELD(9, 2, minutes).LITERAL(" min");
    return minutes;
}

}  // namespace vostik
