// The checks of the run button: the form's values become the project's
// parameters only when every one of them can run and be written.
#include <algorithm>
#include <cmath>
#include <limits>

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

}  // namespace

RunCheck check_form(const FormValues& form, ProjectParameters& project) {
    ProjectParameters p = project;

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
        return refuse("Alpha should be >1.0 and <2.0", " Wrong alpah value ", p.alpha);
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
    const struct { const char* name; float v; } reals[] = {
        {"Cell size Xmax/Nx", w.DX}, {"Cell size Ymax/Ny", w.DY}, {"Cell size Zmax/Nz", w.DZ},
        {"Sill", w.SILL}, {"Nugget", w.NUGGET}, {"Shape parameter", shape_param_of(w)},
        {"Correlation length a1", w.a1}, {"Correlation length a2", w.a2},
        {"Correlation length a3", w.a3}, {"Lower cut", w.LOWER_CUT},
        {"Azimuth", w.theta_1}, {"Dip", w.theta_2}, {"3rd angle", w.theta_3},
        {"Alpha", w.alpha}};
    for (const auto& r : reals) {
        if (!fits_real_field(r.v)) {
            return refuse(std::string(r.name) +
                              " cannot be written in the input file: it must be a finite number"
                              " from -99999.999 to 999999.999",
                          std::string(" Value out of its field: ") + r.name, r.v);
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

}  // namespace vostik
