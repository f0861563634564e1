// What the plot buttons say while the last generator run left nothing to plot.
#include "frontend/generator_outcome.h"

#include "frontend/kit/widgets.h"

namespace vostik {

namespace {
// The message of the last run when it failed; empty when it succeeded or
// when there was none.
std::string last_failure;
}  // namespace

void record_generator_outcome(const std::string& failure) { last_failure = failure; }

std::string plots_wait_message() {
    if (last_failure.empty()) return "Run generator first !!";
    return "The last run of the generator failed, so there are no fields to plot. "
           "Correct the project and run the generator again.\n" +
           last_failure;
}

void show_plots_wait_message() {
    if (last_failure.empty())
        kit::dwgmsg(plots_wait_message());
    else
        kit::show_warning(plots_wait_message());
}

}  // namespace vostik
