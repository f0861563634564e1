// Compares the project with the input of the run whose realizations lie in
// the working directory.
#include "frontend/run_on_disk.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/read_input.h"
#include "fileio/failure.h"
#include "frontend/read_g_fields.h"

namespace vostik {

namespace {

// More than any input file a run writes (32 short lines); a larger file is
// read up to here.
constexpr std::size_t MAX_INPUT_BYTES = 16 * 1024 * 1024;

// The differences shown one by one; more are counted.
constexpr std::size_t SHOWN_DIFFERENCES = 8;

// Both sides are compared as 3-decimal text, so values equal once rounded do not differ, e.g.
// 1.0004 and 1.0 are both "1.000".
std::string three_decimals(double v) {
    char s[64];
    std::snprintf(s, sizeof s, "%.3f", v);
    return s;
}

// A code with no model name, such as 2, is shown as the number alone.
std::string model_text(std::int32_t code) {
    const char* name = nullptr;
    switch (code) {
        case 1: name = "Exponential"; break;
        case 3: name = "Spherical"; break;
        case 4: name = "Gaussian"; break;
        case 5: name = "Matern"; break;
        case 6: name = "TPV_exp"; break;
        case 7: name = "TPV_gauss"; break;
        default: break;
    }
    return name ? std::to_string(code) + " (" + name + ")" : std::to_string(code);
}

// Every scheme of 0 or below is shown as "Gaussian", so -1 and 0 do not count as a difference.
std::string y_field_text(std::int32_t scheme) {
    if (scheme <= 0) return "Gaussian";
    if (scheme == 1) return "Sub-Gaussian";
    return "Y scheme " + std::to_string(scheme);
}

// The name of input parameter `name` for a user, in a project of model
// `cov_type`: the form's label where a field sets it.
std::string parameter_label(const std::string& name, std::int32_t cov_type) {
    if (name == "DX") return "cell size along x";
    if (name == "DY") return "cell size along y";
    if (name == "DZ") return "cell size along z";
    if (name == "NMC") return "Number of MC runs";
    if (name == "NB_MEAS") return "number of measurements";
    if (name == "COV_TYPE") return "covariance model";
    if (name == "Y_SCHEME") return "Gaussian | Sub-Gaussian";
    // For models above 5 the written value is twice the Hurst exponent, and the label says so.
    if (name == "SHAPE_PARAM" && cov_type > 5) return "Hurst (written as 2H)";
    if (name == "a1_lower" && cov_type <= 5) return "lower cut";
    if (const auto field = form_field_of_parameter(name, cov_type)) return form_field_label(*field, cov_type);
    return name;
}

// The whole of `file`, up to MAX_INPUT_BYTES; false when it cannot be read.
bool read_text(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The buffer is filled once and then cut to what was read. Reaching the end early sets failbit
    // but not badbit, so only badbit counts as a read failure.
    text.assign(MAX_INPUT_BYTES, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// First line of every mismatch message that asks for a new run.
const std::string RUN_AGAIN = "The realizations on disk were generated for other parameters; "
                              "run the generator for this project.";

}  // namespace

// The project as the run writes it: the nugget raised to at least 0.001, e.g. 0 becomes 0.001.
ProjectParameters as_run(const ProjectParameters& p) {
    ProjectParameters w = p;
    w.NUGGET = static_cast<float>(std::max(static_cast<double>(w.NUGGET), 0.001));
    set_written_lengths(w);
    return w;
}

InputParameters run_input_of(const ProjectParameters& p) {
    std::string text;
    // The project's input lines are joined with CRLF and parsed by the same reader as the file on
    // disk. Both sides thus pass through the same field widths and rounding. A value the reader
    // refuses throws fileio::RunTimeError, which run_on_disk_mismatch catches.
    for (const std::string& line : input_file_lines(as_run(p), 0)) text += line + "\r\n";
    InputParameters in;
    READ_INPUT_TEXT(in, text);
    return in;
}

std::string project_label(const std::string& name) {
    return name.empty() ? std::string("the project with the empty name") : "project " + name;
}

// Builds one line per differing parameter, in a fixed order, with the value in the input file
// before the project's. A form value is added only when the view can read the form and that value
// differs from the project's.
std::vector<std::string> run_differences(const InputParameters& project, const InputParameters& on_disk,
                                         const ProjectInView& view) {
    const std::int32_t model = project.COV_TYPE;
    const std::string in_project = project_label(view.name);
    std::vector<std::string> lines;
    std::set<std::string> named;  // the Matern scale stands for a1, a2 and a3: one line
    const auto differ = [&](const std::string& name, const std::string& here, const std::string& there) {
        if (here == there) return;
        const std::string label = parameter_label(name, model);
        // A second parameter with a label already listed adds no line.
        if (!named.insert(label).second) return;
        std::string line = label + ": " + there + " in " + INPUT_FILE_NAME + ", " + here + " in " + in_project;
        if (view.form_value) {
            if (const std::optional<std::string> shown = view.form_value(name); shown && *shown != here)
                line += " (the form shows " + *shown + ")";
        }
        lines.push_back(line);
    };
    const auto count = [&](const std::string& name, std::int32_t here, std::int32_t there) {
        differ(name, std::to_string(here), std::to_string(there));
    };
    const auto real = [&](const std::string& name, double here, double there) {
        differ(name, three_decimals(here), three_decimals(there));
    };
    // True for model codes from `low` to 7. SHAPE_PARAM is compared when either side uses models 5
    // to 7, a1_lower when either uses 6 or 7.
    const auto shaped = [](std::int32_t code, std::int32_t low) { return code >= low && code <= 7; };

    count("NX", project.NX, on_disk.NX);
    count("NY", project.NY, on_disk.NY);
    count("NZ", project.NZ, on_disk.NZ);
    real("DX", project.DX, on_disk.DX);
    real("DY", project.DY, on_disk.DY);
    real("DZ", project.DZ, on_disk.DZ);
    count("NB_MEAS", project.NB_MEAS, on_disk.NB_MEAS);
    differ("COV_TYPE", model_text(project.COV_TYPE), model_text(on_disk.COV_TYPE));
    real("SILL", project.SILL, on_disk.SILL);
    real("NUGGET", project.NUGGET, on_disk.NUGGET);
    if (shaped(project.COV_TYPE, 5) || shaped(on_disk.COV_TYPE, 5))
        real("SHAPE_PARAM", project.SHAPE_PARAM, on_disk.SHAPE_PARAM);
    real("a1", project.a1, on_disk.a1);
    real("a2", project.a2, on_disk.a2);
    real("a3", project.a3, on_disk.a3);
    if (shaped(project.COV_TYPE, 6) || shaped(on_disk.COV_TYPE, 6))
        real("a1_lower", project.a1_lower, on_disk.a1_lower);
    real("theta_1", project.theta_1, on_disk.theta_1);
    real("theta_2", project.theta_2, on_disk.theta_2);
    real("theta_3", project.theta_3, on_disk.theta_3);
    count("NMC", project.NMC, on_disk.NMC);
    differ("Y_SCHEME", y_field_text(project.Y_SCHEME), y_field_text(on_disk.Y_SCHEME));
    // alpha counts only when either side uses a scheme above 0.
    if (project.Y_SCHEME > 0 || on_disk.Y_SCHEME > 0) real("alpha", project.alpha, on_disk.alpha);
    return lines;
}

std::string run_on_disk_mismatch(const ProjectParameters& p, const ProjectInView& view,
                                 const std::filesystem::path& dir) {
    std::error_code ec;
    // Without a realization file there is no run to compare, so there is no mismatch.
    if (!std::filesystem::exists(dir / G_FIELDS_FILE, ec)) return std::string();

    const std::filesystem::path input_file = dir / INPUT_FILE_NAME;
    const std::string input_name = INPUT_FILE_NAME;
    std::string text;
    if (!std::filesystem::is_regular_file(input_file, ec) || !read_text(input_file, text))
        return RUN_AGAIN + "\n" + input_name + ", the input of the run whose realizations " + G_FIELDS_FILE +
               " holds, is missing from the working directory, so which parameters they were generated for is "
               "unknown.";
    InputParameters on_disk;
    try {
        // Parsing errors in the file on disk are reported with the reader's own text and any
        // detail.
        READ_INPUT_TEXT(on_disk, text);
    } catch (const fileio::RunTimeError& e) {
        return RUN_AGAIN + "\n" + input_name + ", the input of the run whose realizations " + G_FIELDS_FILE +
               " holds, cannot be read: " + e.what() + (e.detail().empty() ? "" : "\n" + e.detail()) + ".";
    }
    InputParameters project;
    try {
        project = run_input_of(p);
    } catch (const fileio::RunTimeError& e) {
        // A project the run button would refuse (a value too wide for its
        // field) has no run on disk.
        return RUN_AGAIN + "\nThis project's parameters cannot be written as an input file: " +
               std::string(e.what()) + ".";
    }
    const std::vector<std::string> differences = run_differences(project, on_disk, view);
    if (differences.empty()) {
        // Equal parameters but a different seed mean the generator ran again in this folder after
        // this session's run of the project.
        if (view.run_seed && on_disk.seed != *view.run_seed)
            return "The realizations on disk are not those of this session's last run of " +
                   project_label(view.name) + ": " + input_name + " holds the seed " +
                   std::to_string(on_disk.seed) + ", that run had the seed " + std::to_string(*view.run_seed) +
                   ", so the generator has run again in this folder since. Run the generator for this project.";
        // An empty result means the realizations on disk are the run of this project.
        return std::string();
    }
    std::string m = RUN_AGAIN + "\n" + G_FIELDS_FILE + " holds the run of " + input_name +
                    ", which differs from " + project_label(view.name) +
                    " as it was last run, created or opened (the values the plots use; the form may show others) "
                    "in:";
    // At most 8 differences are listed; with 11, eight are shown followed by "and 3 more".
    for (std::size_t i = 0; i < differences.size() && i < SHOWN_DIFFERENCES; ++i) m += "\n  " + differences[i];
    if (differences.size() > SHOWN_DIFFERENCES)
        m += "\n  and " + std::to_string(differences.size() - SHOWN_DIFFERENCES) + " more";
    return m;
}

}  // namespace vostik
