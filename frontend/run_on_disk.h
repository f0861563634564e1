#pragma once
// The realizations on disk and the project they belong to. G_Fields.out holds
// the realizations of the last generator run in the working directory, and
// inputdata.dat the input of that run. Before a plot or an export reads a
// realization, the project's parameters are compared with that input, so that
// no plot shows the fields of other parameters as this project's (another
// project's realizations on the same grid read without complaint).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input_parameters.h"
#include "frontend/project.h"

namespace vostik {

// The project as the run button writes it: the nugget raised to at least
// 0.001, the Matern scale or the TPV upper cut as the correlation lengths.
ProjectParameters as_run(const ProjectParameters& p);

// The project's parameters as the generator reads them from the input file
// the run button writes for it (3 decimals).
InputParameters run_input_of(const ProjectParameters& p);

// How the project compared with the run on disk is named and what the form
// shows: `name` is the project's name; `form_value`, when given, gives for a
// parameter of the input file ("NX", "SILL", "a2", ...) the value the form
// shows now for it, as the run button would write it (a count, or a real with
// 3 decimals), and nothing when no field sets it directly or the field holds
// no number; `run_seed`, when given, is the seed of this session's run of the
// project, which the input on disk must carry.
struct ProjectInView {
    std::string name;
    std::function<std::optional<std::string>(const std::string& parameter)> form_value;
    std::optional<std::int32_t> run_seed;
};

// "project NAME", or "the project with the empty name".
std::string project_label(const std::string& name);

// Every parameter that shapes the realizations and differs between the
// project's input (`project`, of model `cov_type`) and the input of the run
// on disk: the grid and cell sizes, the number of measurements, the model and
// its parameters (SHAPE_PARAM for the Matern and TPV models, a1_lower for the
// TPV models), the angles, the number of realizations and the Y field (alpha
// with a Y field). Not the seed, nor the output options. Values are compared
// as the input file holds them (reals with 3 decimals). Each is one line,
// named by the form's label: "Nx: 30 in inputdata.dat, 40 in project a",
// followed by " (the form shows 50)" when the form shows another value than
// the project holds.
std::vector<std::string> run_differences(const InputParameters& project, const InputParameters& on_disk,
                                         const ProjectInView& view = {});

// Empty when the realizations in `dir` were generated for the parameters of
// `p` (and, when `view` gives it, with the seed of this session's run), or
// when `dir` holds no G_Fields.out (its readers say so themselves).
// Otherwise the message for the user: the realizations on disk were
// generated for other parameters (and which: the values of inputdata.dat
// against those of the project as the plots use them, the values it held
// when it was last run, created or opened, and what the form shows now), or
// by another run, or inputdata.dat, the input of that run, is missing or
// unreadable; and that the generator must be run for this project.
std::string run_on_disk_mismatch(const ProjectParameters& p, const ProjectInView& view,
                                 const std::filesystem::path& dir = ".");

}  // namespace vostik
