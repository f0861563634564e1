/*
 * Ends a normal run: turns the CPU time since cpu_start into minutes, writes them with the date on
 * the run log and console, and returns them.
 */
#include "engine/run_end.h"

#include <string>

#include "engine/input_parameters.h"
#include "engine/run_log.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start) {
    fileio::RoutineScope scope("WRITE_RUN_END", __FILE__);
    const std::string date_text = env.date_text();
    const double cpu_now = env.cpu_seconds();
    // Seconds to minutes: 90 CPU seconds give 1.5.
    const double minutes = (cpu_now - cpu_start) / 60.0;
    WRITE_RUN_LOG_END(fileio::TEXT_UNIT(DEBUG_UNIT), fileio::CONSOLE(), minutes, date_text);
    return minutes;
}

}  // namespace vostik
