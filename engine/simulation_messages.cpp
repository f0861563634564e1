/*
 * Sends each message line to the console or run-log callback, and skips it when that callback is
 * unset. The default set writes console lines to standard output with a carriage return and a line
 * feed, and leaves the run log unset.
 */
#include "engine/simulation_messages.h"

#include <cstdio>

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
    m.console = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputs("\r\n", stdout);
        std::fflush(stdout);
    };
    return m;
}

}  // namespace vostik
