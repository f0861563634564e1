// Which run the buttons that read the realizations may read.
#include "frontend/run_in_view.h"

#include <algorithm>
#include <cstdio>

#include "frontend/generator_outcome.h"
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

// The value the form shows now for input parameter `name`, as the run
// button would write it: counts as they stand, reals with 3 decimals, the
// nugget raised to 0.001 and the TPV Hurst exponent doubled. Nothing for the
// cell sizes (set through the domain lengths and counts together), for values
// no field sets, and for a field without one complete number.
std::optional<std::string> form_value_of(const std::string& name, std::int32_t cov_type) {
    if (name == "DX" || name == "DY" || name == "DZ") return std::nullopt;
    const std::optional<FormField> field = form_field_of_parameter(name, cov_type);
    if (!field) return std::nullopt;
    const int id = form_field_id(*field);
    if (id <= 0) return std::nullopt;
    const std::string text = kit::field_text(id);
    const bool count = is_count_field(*field);
    if (classify_number_text(text, count) != NumberText::NUMBER) return std::nullopt;
    if (count) return std::to_string(static_cast<std::int32_t>(std::stol(text)));
    std::string number = text;
    for (char& c : number)
        if (c == 'd' || c == 'D') c = 'e';  // the field's reader takes D as E
    float v = static_cast<float>(std::stod(number));
    if (name == "NUGGET") v = static_cast<float>(std::max(static_cast<double>(v), 0.001));
    if (name == "SHAPE_PARAM" && cov_type > 5) v = v + v;
    char s[64];
    std::snprintf(s, sizeof s, "%.3f", static_cast<double>(v));
    return std::string(s);
}

}  // namespace

ProjectInView project_in_view() {
    ProjectInView view;
    view.name = shared_project_name();
    const std::int32_t cov_type = MYGLOB::COV_TYPE;
    if (MYDATA::FORM_IDS.XMAX > 0)
        view.form_value = [cov_type](const std::string& name) { return form_value_of(name, cov_type); };
    if (const std::optional<SuccessfulRun> run = last_successful_run(); run && run->project_name == view.name)
        view.run_seed = run->seed;
    return view;
}

bool may_read_realizations(const std::string& not_done) {
    const std::optional<SuccessfulRun> run = last_successful_run();
    if (!MYDATA::GENERATOR_HAS_RUN || !run) {
        show_plots_wait_message(not_done);
        return false;
    }
    const ProjectInView view = project_in_view();
    if (run->project_name != view.name) {
        kit::show_warning("The realizations on disk are those of the last run of this session, a run of " +
                          project_label(run->project_name) + ", not of " + project_label(view.name) +
                          ", which is open now. Run the generator for " + project_label(view.name) + ".\n" +
                          not_done);
        return false;
    }
    if (const std::string other = run_on_disk_mismatch(project_from_shared(), view); !other.empty()) {
        kit::show_warning(other + "\n" + not_done);
        return false;
    }
    return true;
}

}  // namespace vostik
