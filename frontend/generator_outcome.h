#pragma once
// The outcome of the last generator run of this session, for the buttons that
// read its realizations: they read only the realizations of the last run that
// succeeded, of the project open now, and say why they wait otherwise.
#include <cstdint>
#include <optional>
#include <string>

namespace vostik {

// Called after a generator run that failed: `failure` is the message the
// user saw. The realizations on disk are then no run's of this session.
void record_generator_outcome(const std::string& failure);

// Called after a generator run that succeeded: the run of project
// `project_name` whose inputdata.dat carries `seed`.
void record_successful_run(const std::string& project_name, std::int32_t seed);

// The last run of this session when it succeeded: its project and seed, and
// its number among the successful runs of the session (from 1), which tells
// results computed from it from those of an earlier run.
struct SuccessfulRun {
    std::string project_name;
    std::int32_t seed = 0;
    std::int64_t number = 0;
};
std::optional<SuccessfulRun> last_successful_run();

// What a plot button says while there is no field to plot: "Run generator
// first !!" while no run has been made since the program started, else that
// the last run failed, and why.
std::string plots_wait_message();

// Shows plots_wait_message(): "Run generator first !!" as a message, a failed
// last run as a warning; `not_done` (when not empty) follows the warning on
// a line of its own.
void show_plots_wait_message(const std::string& not_done = "");

}  // namespace vostik
