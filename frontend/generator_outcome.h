#pragma once
// The outcome of the last generator run, for the plot buttons: they wait for
// a run that succeeded, and say why they wait.
#include <string>

namespace vostik {

// Called after every generator run: `failure` is the message a user saw for
// a failed run, empty for one that succeeded.
void record_generator_outcome(const std::string& failure);

// What a plot button says while there is no field to plot: "Run generator
// first !!" while no run has been made since the program started, else that
// the last run failed, and why.
std::string plots_wait_message();

// Shows plots_wait_message(): "Run generator first !!" as a message, a failed
// last run as a warning.
void show_plots_wait_message();

}  // namespace vostik
