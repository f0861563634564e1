// The checks of the run button: the form's values become the project's
// parameters only when every one of them can run and be written. The last
// check is the generator's own rule (engine/validate_input.h), applied to the
// input file the values make, read back as the generator reads it: the form
// refuses everything the generator would refuse, without a copy of the rule.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>

#include "engine/read_input.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/float_mode.h"
#include "fileio/number_parse.h"
#include "frontend/project.h"
#include "frontend/record_fields.h"

namespace vostik {

namespace {

// A refusal whose console line ends with `value_text`.
RunCheck refuse_text(std::string message, std::string console_text, std::string value_text) {
    RunCheck r;
    r.passed = false;
    r.message = std::move(message);
    r.console_text = std::move(console_text);
    r.value_text = std::move(value_text);
    return r;
}

// A refusal whose console line ends with the real `value`.
RunCheck refuse(std::string message, std::string console_text, float value) {
    RunCheck r = refuse_text(std::move(message), std::move(console_text), std::string());
    r.real_valued = true;
    r.value = value;
    return r;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The number of every field of the form, by FormField.
float number_of(const FormValues& f, FormField field) {
    switch (field) {
        case FormField::XMAX: return f.XMAX;
        case FormField::NX: return static_cast<float>(f.NX);
        case FormField::YMAX: return f.YMAX;
        case FormField::NY: return static_cast<float>(f.NY);
        case FormField::ZMAX: return f.ZMAX;
        case FormField::NZ: return static_cast<float>(f.NZ);
        case FormField::THETA_1: return f.theta_1;
        case FormField::THETA_2: return f.theta_2;
        case FormField::THETA_3: return f.theta_3;
        case FormField::SECOND_1: return f.second[0];
        case FormField::SECOND_2: return f.second[1];
        case FormField::THIRD_1: return f.third[0];
        case FormField::THIRD_2: return f.third[1];
        case FormField::THIRD_3: return f.third[2];
        case FormField::ALPHA: return f.alpha;
    }
    return 0.0f;
}

// How a message shows the value of `field`: the text as typed, or, for a
// form given by its numbers, the number.
std::string shown_value(const FormValues& f, FormField field) {
    const auto& text = f.text[static_cast<std::size_t>(field)];
    if (text) return trimmed(*text);
    if (field == FormField::NX) return std::to_string(f.NX);
    if (field == FormField::NY) return std::to_string(f.NY);
    if (field == FormField::NZ) return std::to_string(f.NZ);
    // The shortest text of the single-precision value, in fixed point unless
    // that takes more room than the exponent form.
    const float v = number_of(f, field);
    char fixed[64], general[64];
    const auto fixed_end = std::to_chars(fixed, fixed + sizeof fixed, v, std::chars_format::fixed).ptr;
    const auto general_end = std::to_chars(general, general + sizeof general, v).ptr;
    if (fixed_end - fixed <= general_end - general + 3) return std::string(fixed, fixed_end);
    return std::string(general, general_end);
}

// A refusal of `field` with `requirement`, console line " Wrong LABEL value"
// and the field's text.
RunCheck refuse_field(const FormValues& f, FormField field, std::int32_t cov_type, const std::string& message) {
    return refuse_text(message, " Wrong " + form_field_label(field, cov_type) + " value", shown_value(f, field));
}

// Every field the form of `cov_type` has, in the order the run reads them.
std::vector<FormField> fields_of_model(std::int32_t cov_type) {
    std::vector<FormField> fields;
    for (std::size_t i = 0; i < FORM_FIELD_COUNT; ++i) {
        const auto field = static_cast<FormField>(i);
        if (field == FormField::THIRD_3 && cov_type == 5) continue;  // two fields in the Matern row
        fields.push_back(field);
    }
    return fields;
}

// The first field whose text is not one complete number.
std::optional<RunCheck> check_texts(const FormValues& f, std::int32_t cov_type) {
    for (FormField field : fields_of_model(cov_type)) {
        const auto& text = f.text[static_cast<std::size_t>(field)];
        if (!text) continue;
        const bool whole = is_count_field(field);
        const std::string label = form_field_label(field, cov_type);
        const std::string kind = whole ? "whole number" : "number";
        const std::string example = whole ? ", such as 40." : ", such as 100, 2.5 or 1.5E-3.";
        switch (classify_number_text(*text, whole)) {
            case NumberText::NUMBER:
                continue;
            case NumberText::EMPTY:
                return refuse_field(f, field, cov_type, label + " is empty: type a " + kind + example);
            case NumberText::NOT_A_NUMBER:
                return refuse_field(f, field, cov_type,
                                    label + " holds \"" + trimmed(*text) + "\", which is not one " + kind +
                                        ": type a single " + kind + example);
            case NumberText::TOO_LARGE:
                return refuse_field(
                    f, field, cov_type,
                    label + " holds " + trimmed(*text) + ", which is too large: " +
                        (whole ? "a count is at most 2147483647."
                               : "the front end computes in single precision, up to 3.4E+38 in magnitude."));
        }
    }
    return std::nullopt;
}

// ------------------------------------------------------- the generator's rule

// The input file of `written` (the project as the run writes it) as the
// generator reads it, and every reason why the generator would refuse it.
struct WrittenInput {
    InputParameters input;
    std::vector<InputProblem> problems;
    std::string unreadable;  // why the generator could not read it at all; empty when it can
};

WrittenInput read_back(const ProjectParameters& written) {
    WrittenInput w;
    std::string text;
    for (const std::string& line : input_file_lines(written, written.seed)) text += line + "\r\n";
    try {
        READ_INPUT_TEXT(w.input, text);
    } catch (const fileio::RunTimeError& e) {
        w.unreadable = e.what();
        if (!e.detail().empty()) w.unreadable += "\n" + e.detail();
        return w;
    }
    w.problems = input_problems(w.input);
    return w;
}

// The value of real parameter `name` as the generator reads it.
std::optional<double> read_value_of(const std::string& name, const InputParameters& in) {
    const struct { const char* name; double value; } reals[] = {
        {"DX", in.DX}, {"DY", in.DY}, {"DZ", in.DZ}, {"SILL", in.SILL}, {"NUGGET", in.NUGGET},
        {"SHAPE_PARAM", in.SHAPE_PARAM}, {"a1", in.a1}, {"a2", in.a2}, {"a3", in.a3}, {"a1_lower", in.a1_lower},
        {"theta_1", in.theta_1}, {"theta_2", in.theta_2}, {"theta_3", in.theta_3}, {"alpha", in.alpha}};
    for (const auto& r : reals)
        if (name == r.name) return r.value;
    return std::nullopt;
}

std::string three_decimals(double v) {
    char s[64];
    std::snprintf(s, sizeof s, "%.3f", v);
    return s;
}

// The refusal of one of the generator's reasons, in the words of the form.
std::string form_message(const InputProblem& problem, const WrittenInput& w, const FormValues& f,
                         std::int32_t cov_type) {
    const std::optional<FormField> field = form_field_of_parameter(problem.parameter, cov_type);
    const std::optional<double> read = read_value_of(problem.parameter, w.input);
    if (!field) {
        // A value kept from the project file, which no field edits.
        std::string m = problem.message;
        const std::string prefix = std::string(INPUT_FILE_NAME) + ": ";
        for (std::size_t at = m.find(prefix); at != std::string::npos; at = m.find(prefix)) m.erase(at, prefix.size());
        return "The project holds a value the generator cannot run, which no field of the form sets; "
               "correct it in the project file:\n" + m;
    }
    const std::string label = form_field_label(*field, cov_type);
    if (problem.parameter == "DX" || problem.parameter == "DY" || problem.parameter == "DZ") {
        const FormField count = *field == FormField::XMAX ? FormField::NX
                                : *field == FormField::YMAX ? FormField::NY : FormField::NZ;
        const std::string count_label = form_field_label(count, cov_type);
        return label + " is " + shown_value(f, *field) + " and " + count_label + " is " + shown_value(f, count) +
               ", so the cell size " + label + "/" + count_label + " is " + three_decimals(read.value_or(0.0)) +
               " in the input file: " + problem.requirement + ".";
    }
    std::string m = label + " is " + shown_value(f, *field);
    // The file holds 3 decimals, and some fields are written as another
    // value (2H for the Hurst exponent): the value the generator reads is
    // named when it is not the one typed.
    if (read && fileio::narrow_to_float(*read) != number_of(f, *field))
        m += " (" + problem.parameter + " = " + three_decimals(*read) + " in the input file)";
    return m + ": " + problem.requirement + ".";
}

// The generator's reasons against `written`, but those of `skipped`, as one
// refusal naming the fields; passed when there are none.
RunCheck refuse_problems(const WrittenInput& w, const FormValues& f, const ProjectParameters& written,
                         const std::set<std::string>& skipped) {
    if (!w.unreadable.empty())
        return refuse_text("The input file of these values could not be read back as the generator reads it:\n" +
                               w.unreadable,
                           " Input file unreadable:", w.unreadable);
    RunCheck r;
    std::set<std::string> named;  // one line a field: the Matern scale is a1, a2 and a3
    for (const InputProblem& problem : w.problems) {
        if (skipped.count(problem.parameter)) continue;
        const std::optional<FormField> field = form_field_of_parameter(problem.parameter, written.COV_TYPE);
        const std::string key = field ? form_field_label(*field, written.COV_TYPE) : problem.parameter;
        if (!named.insert(key).second) continue;
        const std::string line = form_message(problem, w, f, written.COV_TYPE);
        if (r.passed) {
            r = field ? refuse_field(f, *field, written.COV_TYPE, line)
                      : refuse_text(line, " Wrong " + problem.parameter + " value in the project file", "");
        } else {
            r.message += "\n" + line;
        }
    }
    return r;
}

}  // namespace

RunCheck check_form(const FormValues& form, ProjectParameters& project) {
    ProjectParameters p = project;

    // Every field one number: a text that is not would be read as its
    // leading number, or as 0, and run as such.
    if (auto refused = check_texts(form, p.COV_TYPE)) return *refused;

    // Grid. The counts divide the domain lengths and size the generator's
    // arrays, so they are checked before anything else uses them.
    p.XMAX = form.XMAX; p.NX = form.NX;
    p.YMAX = form.YMAX; p.NY = form.NY;
    p.ZMAX = form.ZMAX; p.NZ = form.NZ;
    const struct { const char* name; std::int32_t n; } counts[] = {
        {"Nx", p.NX}, {"Ny", p.NY}, {"Nz", p.NZ}};
    for (const auto& c : counts) {
        if (c.n < 1) {
            return refuse_text(std::string(c.name) + " should be at least 1",
                               std::string(" Wrong ") + c.name + " value", std::to_string(c.n));
        }
    }
    // Multiplied step by step so that the product cannot leave 64 bits.
    const std::int64_t most = std::numeric_limits<std::int32_t>::max();
    const std::int64_t layer = std::int64_t{p.NX} * p.NY;
    if (layer > most || layer * p.NZ > most) {
        const std::string count = std::to_string(p.NX) + "*" + std::to_string(p.NY) + "*" + std::to_string(p.NZ);
        return refuse_text("Nx*Ny*Nz should not exceed 2147483647 cells", " Too many cells:", count);
    }
    // The domain: of some length along every axis (along z too, whose cell
    // size the input file carries whatever the number of layers).
    const struct { FormField field; float length; const char* axis; } lengths[] = {
        {FormField::XMAX, p.XMAX, "x"}, {FormField::YMAX, p.YMAX, "y"}, {FormField::ZMAX, p.ZMAX, "z"}};
    for (const auto& l : lengths) {
        if (!(l.length > 0.0f))
            return refuse_field(form, l.field, p.COV_TYPE,
                                form_field_label(l.field, p.COV_TYPE) + " is " + shown_value(form, l.field) +
                                    ": the length of the domain along " + l.axis + " must be greater than 0.");
    }

    // The TPV bounds: the largest cell size and the smallest domain length,
    // along z only when the grid has more than one layer.
    float largest_cell = std::max(p.XMAX / static_cast<float>(p.NX), p.YMAX / static_cast<float>(p.NY));
    float smallest_domain = std::min(p.XMAX, p.YMAX);
    if (p.NZ > 1) {
        largest_cell = std::max(largest_cell, p.ZMAX / static_cast<float>(p.NZ));
        smallest_domain = std::min(smallest_domain, p.ZMAX);
    }

    p.theta_1 = form.theta_1; p.theta_2 = form.theta_2; p.theta_3 = form.theta_3;
    p.SILL = form.second[0];
    p.SILL_2 = p.SILL;
    p.NUGGET = form.second[1];

    if (p.COV_TYPE < 5) {
        p.a1 = form.third[0]; p.a2 = form.third[1]; p.a3 = form.third[2];
    } else if (p.COV_TYPE == 5) {
        p.MATERN_SCALE = form.third[0]; p.MATERN_SHAPE = form.third[1];
    } else {
        p.LOWER_CUT = form.third[0];
        if (largest_cell > p.LOWER_CUT) {
            return refuse("Lower cut should be greater than cell size !",
                          "Lower cut should be greater than cell size !", p.LOWER_CUT);
        }
        p.UPPER_CUT = form.third[1];
        p.HURST = form.third[2];
        if (p.UPPER_CUT > smallest_domain) {
            return refuse("Upper cut should be smaller than domain size !",
                          "Upper cut greater than domain size !", p.UPPER_CUT);
        }
        if (p.COV_TYPE == 6 && p.HURST >= 0.5f) {
            return refuse("Hurst should be <0.5", " Wrong Hust value h<0.50", p.HURST);
        }
        if (p.COV_TYPE == 7 && p.HURST >= 1.0f) {
            return refuse("Hurst should be <1.0", " Wrong Hust value h<1.0", p.HURST);
        }
        // A Hurst exponent of 0 or below has no truncated power variogram.
        if (!(p.HURST > 0.0f)) {
            return refuse("Hurst should be >0", " Wrong Hurst value h>0", p.HURST);
        }
    }

    p.alpha = form.alpha;
    if (p.alpha < 1.0f || p.alpha > 2.0f) {
        return refuse("Alpha should be from 1.0 to 2.0 (both included)", " Wrong alpah value ", p.alpha);
    }

    // A field of no variance is no random field.
    if (!(p.SILL > 0.0f)) {
        const std::string label = form_field_label(FormField::SECOND_1, p.COV_TYPE);
        return refuse_field(form, FormField::SECOND_1, p.COV_TYPE,
                            label + " is " + shown_value(form, FormField::SECOND_1) + ": the " +
                                (p.COV_TYPE > 5 ? "coefficient A of the TPV model" : "sill") +
                                " must be greater than 0.");
    }

    // A nugget is a variance: one below 0 is refused, not written as 0.001
    // while the form still shows it.
    if (p.NUGGET < 0.0f) {
        const std::string label = form_field_label(FormField::SECOND_2, p.COV_TYPE);
        return refuse_field(form, FormField::SECOND_2, p.COV_TYPE,
                            label + " is " + shown_value(form, FormField::SECOND_2) +
                                ": the nugget is a variance and must be 0 or greater (0 is written as 0.001).");
    }

    p.NUGGET = static_cast<float>(std::max(static_cast<double>(p.NUGGET), 0.001));
    p.Y_SCHEME = form.box - 1;
    p.DX = p.XMAX / static_cast<float>(p.NX);
    p.DY = p.YMAX / static_cast<float>(p.NY);
    p.DZ = p.ZMAX / static_cast<float>(p.NZ);

    // Every value the input file carries must fit its field: a row of
    // asterisks would stop the generator, or be read back as 0.
    ProjectParameters w = p;
    set_written_lengths(w);
    const std::int32_t m = p.COV_TYPE;
    const std::string cell_x = "Cell size Xmax/Nx", cell_y = "Cell size Ymax/Ny", cell_z = "Cell size Zmax/Nz";
    const std::string hurst_2h = "Twice " + form_field_label(FormField::THIRD_3, m);
    const struct { std::string name; float v; } reals[] = {
        {cell_x, w.DX}, {cell_y, w.DY}, {cell_z, w.DZ},
        {form_field_label(FormField::SECOND_1, m), w.SILL}, {form_field_label(FormField::SECOND_2, m), w.NUGGET},
        {m == 5 ? form_field_label(FormField::THIRD_2, m) : m > 5 ? hurst_2h : "Shape parameter", shape_param_of(w)},
        {form_field_label(m > 5 ? FormField::THIRD_2 : FormField::THIRD_1, m), w.a1},
        {form_field_label(m < 5 ? FormField::THIRD_2 : m == 5 ? FormField::THIRD_1 : FormField::THIRD_2, m), w.a2},
        {form_field_label(m < 5 ? FormField::THIRD_3 : m == 5 ? FormField::THIRD_1 : FormField::THIRD_2, m), w.a3},
        {"Lower cut", w.LOWER_CUT},
        {form_field_label(FormField::THETA_1, m), w.theta_1}, {form_field_label(FormField::THETA_2, m), w.theta_2},
        {form_field_label(FormField::THETA_3, m), w.theta_3}, {form_field_label(FormField::ALPHA, m), w.alpha}};
    for (const auto& r : reals) {
        if (!fits_real_field(r.v)) {
            return refuse(r.name +
                              " cannot be written in the input file: it must be a finite number"
                              " from -99999.999 to 999999.999",
                          " Value out of its field: " + r.name, r.v);
        }
    }
    const struct { const char* name; std::int32_t v; } ints[] = {
        {"Number of measurements", w.NB_MEAS}, {"Covariance type", w.COV_TYPE},
        {"Y generation scheme", w.Y_SCHEME}, {"Output option 1", w.OUTPUT_OPTIONS[0]},
        {"Output option 2", w.OUTPUT_OPTIONS[1]}, {"Output option 3", w.OUTPUT_OPTIONS[2]},
        {"Output option 4", w.OUTPUT_OPTIONS[3]}};
    for (const auto& i : ints) {
        if (!fits_integer_field(i.v)) {
            return refuse_text(std::string(i.name) +
                                   " cannot be written in the input file: it must have at most"
                                   " 10 characters",
                               std::string(" Value out of its field: ") + i.name,
                               std::to_string(i.v));
        }
    }

    // The generator's rule on the file these values make. The number of
    // realizations is asked for after this check and checked then.
    const RunCheck generator = refuse_problems(read_back(w), form, w, {"NMC"});
    if (!generator.passed) return generator;

    project = p;
    return RunCheck{};
}

RunCheck read_run_count(const std::string& answer, std::int32_t& nmc) {
    // Read like an integer field: blanks anywhere are ignored.
    std::string digits;
    for (char c : answer) {
        if (c != ' ' && c != '\t') digits += c;
    }
    std::int64_t value = 0;
    const bool ok = fileio::PARSE_INTEGER(digits, value) == fileio::ParseStatus::OK &&
                    value <= std::numeric_limits<std::int32_t>::max();
    if (!ok || value < 1) {
        std::string shown = answer;
        while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) shown.pop_back();
        return refuse_text("Number of MC runs should be a whole number of at least 1",
                           " Wrong number of MC runs:", shown);
    }
    nmc = static_cast<std::int32_t>(value);
    return RunCheck{};
}

RunCheck check_run_count(const ProjectParameters& p) {
    ProjectParameters w = p;
    set_written_lengths(w);
    const WrittenInput written = read_back(w);
    if (!written.unreadable.empty()) return refuse_problems(written, FormValues{}, w, {});
    for (const InputProblem& problem : written.problems) {
        if (problem.parameter != "NMC") continue;
        return refuse_text("Number of MC runs is " + std::to_string(p.NMC) + ": " + problem.requirement + ".",
                           " Wrong number of MC runs:", std::to_string(p.NMC));
    }
    return RunCheck{};
}

}  // namespace vostik
