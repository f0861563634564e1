// What the plot buttons say while the last generator run left nothing to plot,
// and which run the realizations on disk belong to.
#include "frontend/generator_outcome.h"

#include "frontend/kit/widgets.h"

namespace vostik {

namespace {
// The message of the last run when it failed; empty when it succeeded or
// when there was none.
std::string last_failure;
// The last run when it succeeded.
std::optional<SuccessfulRun> last_success;
std::int64_t successful_runs = 0;
}  // namespace

void record_generator_outcome(const std::string& failure) {
    last_failure = failure;
    last_success.reset();
}

void record_successful_run(const std::string& project_name, std::int32_t seed) {
    last_failure.clear();
    last_success = SuccessfulRun{project_name, seed, ++successful_runs};
}

std::optional<SuccessfulRun> last_successful_run() { return last_success; }

std::string plots_wait_message() {
    if (last_failure.empty()) return "Run generator first !!";
    return "The last run of the generator failed, so there are no fields to plot. "
           "Correct the project and run the generator again.\n" +
           last_failure;
}

void show_plots_wait_message(const std::string& not_done) {
    if (last_failure.empty())
        kit::dwgmsg(plots_wait_message());
    else
        kit::show_warning(plots_wait_message() + (not_done.empty() ? "" : "\n" + not_done));
}

}  // namespace vostik
