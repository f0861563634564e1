/*
 * Routes the simulation's lines to two optional callbacks; an unset callback drops its line
 * silently. The default set writes console lines on the console unit and run-log lines on
 * DEBUG_UNIT only while that unit is open.
 */
#include "engine/kriging/simulation_messages.h"

#include "engine/input_parameters.h"
#include "fileio/open_file_table.h"

namespace vostik {

void SimulationMessages::console_line(std::string_view text) const {
    if (console) console(text);
}

void SimulationMessages::run_log_line(std::string_view text) const {
    if (run_log) run_log(text);
}

void SimulationMessages::console_free_format(std::string_view text) const {
    std::string line(1, ' ');
    line.append(text);
    console_line(line);
}

SimulationMessages DEFAULT_SIMULATION_MESSAGES() {
    SimulationMessages m;
    m.console = [](std::string_view text) { fileio::WRITE_TEXT(fileio::CONSOLE()).TEXT_FIELD(text); };
    m.run_log = [](std::string_view text) {
        if (fileio::IS_OPEN(DEBUG_UNIT)) fileio::WRITE_TEXT(DEBUG_UNIT).TEXT_FIELD(text);
    };
    return m;
}

}  // namespace vostik
