#pragma once
// Where the simulation routines write their lines: the console (progress,
// the singular-system warning, the stop messages) and the run log. Each
// callback writes one whole record; the default writes console records on
// the console unit (6) and run-log records on DEBUG_UNIT (Debug.info) when it
// is open.
#include <functional>
#include <string>
#include <string_view>

namespace vostik {

struct SimulationMessages {
    std::function<void(std::string_view)> console;
    std::function<void(std::string_view)> run_log;

    void console_line(std::string_view text) const;
    void run_log_line(std::string_view text) const;
    // A free-format console line: one blank, then the text.
    void console_free_format(std::string_view text) const;
};

// Console records on the console unit, run-log records on DEBUG_UNIT.
SimulationMessages DEFAULT_SIMULATION_MESSAGES();

}  // namespace vostik
