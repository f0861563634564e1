#include "engine/validate_input.h"

#include <cmath>
#include <cstdint>

#include "engine/outputs/realization_files.h"
#include "fileio/number_parse.h"
#include "fileio/failure.h"

namespace vostik {

namespace {

const std::string FILE_PREFIX = std::string(INPUT_FILE_NAME) + ": ";

}  // namespace

std::vector<std::string> input_problems(const InputParameters& p) {
    std::vector<std::string> out;
    auto add = [&](std::string s) { out.push_back(FILE_PREFIX + s); };

    const bool model_known = p.COV_TYPE == 1 || (p.COV_TYPE >= 3 && p.COV_TYPE <= 7);
    if (!model_known) {
        out.push_back("Please select a valid covariance model");
        add("COV_TYPE is " + std::to_string(p.COV_TYPE) +
            "; allowed values are 1 (exponential), 3 (spherical), 4 (Gaussian), 5 (Matern), "
            "6 (TPV with exponential modes) and 7 (TPV with Gaussian modes)");
    }
    if (p.Y_SCHEME > 2) {
        out.push_back("Please select a valid strategy for generating the Y field");
        add("Y_SCHEME is " + std::to_string(p.Y_SCHEME) +
            "; allowed values are 0 or below (no Y field), 1 and 2");
    }
    const struct {
        const char* name;
        std::int32_t value;
        const char* axis;
    } counts[] = {{"NX", p.NX, "x"}, {"NY", p.NY, "y"}, {"NZ", p.NZ, "z"}};
    bool grid_ok = true;
    for (const auto& c : counts) {
        if (c.value < 1) {
            grid_ok = false;
            add(std::string(c.name) + " is " + std::to_string(c.value) +
                "; the number of cells along " + c.axis + " must be 1 or more");
        }
    }
    if (grid_ok && p.exact_cell_count() > INT32_MAX) {
        add("the grid of " + std::to_string(p.NX) + " x " + std::to_string(p.NY) + " x " +
            std::to_string(p.NZ) + " cells has " + wide_integer_text(p.exact_cell_count()) +
            " cells; at most 2147483647 (2^31 - 1) are allowed");
    }
    // Every real must be a number; a value the reader took as infinite or
    // not-a-number would spread through the whole run.
    const struct {
        const char* name;
        double value;
    } reals[] = {{"DX", p.DX}, {"DY", p.DY}, {"DZ", p.DZ}, {"SILL", p.SILL}, {"NUGGET", p.NUGGET},
                 {"SHAPE_PARAM", p.SHAPE_PARAM}, {"a1", p.a1}, {"a2", p.a2}, {"a3", p.a3},
                 {"a1_lower", p.a1_lower}, {"theta_1", p.theta_1}, {"theta_2", p.theta_2},
                 {"theta_3", p.theta_3}, {"alpha", p.alpha}};
    for (const auto& r : reals) {
        if (!std::isfinite(r.value))
            add(std::string(r.name) + " is " + fileio::number_text(r.value) + "; a finite number is needed");
    }
    // The cell centres and the distances between cells are formed in single
    // precision: the grid must stay well inside its range along each axis.
    const struct {
        const char* count_name;
        std::int32_t count;
        const char* size_name;
        double size;
        const char* axis;
    } extents[] = {{"NX", p.NX, "DX", p.DX, "x"}, {"NY", p.NY, "DY", p.DY, "y"},
                   {"NZ", p.NZ, "DZ", p.DZ, "z"}};
    for (const auto& e : extents) {
        if (!grid_ok || !std::isfinite(e.size)) continue;
        const double extent = static_cast<double>(e.count) * std::fabs(e.size);
        if (extent > MAX_GRID_EXTENT)
            add(std::string(e.size_name) + " is " + fileio::number_text(e.size) + " with " + e.count_name +
                " = " + std::to_string(e.count) + "; the grid's extent along " + e.axis + " (" +
                e.count_name + " x |" + e.size_name + "|) must be at most " +
                fileio::number_text(MAX_GRID_EXTENT) +
                ", so that the cell centres and their distances stay finite in single precision");
    }
    // The covariances are single-precision values: the sill and the nugget
    // lie between 0 and a bound whose square root stays far from overflow.
    const struct {
        const char* name;
        double value;
        const char* meaning;
    } variances[] = {{"SILL", p.SILL, "the covariance at distance 0 (sill)"},
                     {"NUGGET", p.NUGGET, "the nugget"}};
    for (const auto& v : variances) {
        if (std::isfinite(v.value) && !(v.value >= 0 && v.value <= MAX_VARIANCE))
            add(std::string(v.name) + " is " + fileio::number_text(v.value) + "; " + v.meaning +
                " must lie between 0 and " + fileio::number_text(MAX_VARIANCE) +
                " (a variance, finite in single precision)");
    }
    if (p.NMC < 1)
        add("NMC is " + std::to_string(p.NMC) + "; the number of realizations must be 1 or more");
    if (p.NB_MEAS < 0)
        add("NB_MEAS is " + std::to_string(p.NB_MEAS) +
            "; the number of measurements must be 0 or more");
    if (p.Y_SCHEME > 0 && !alpha_tag_fits(p.alpha))
        add("alpha is " + fileio::number_text(p.alpha) +
            "; with a Y field alpha enters the Y file names with 2 decimals in 4 characters, "
            "so it must lie above -0.995 and below 9.995");
    if (!(p.a1 > 0))
        add("a1 is " + fileio::number_text(p.a1) + "; the correlation length a1 must be greater than 0");
    if (p.COV_TYPE == 5 && !(p.SHAPE_PARAM > 0))
        add("SHAPE_PARAM is " + fileio::number_text(p.SHAPE_PARAM) +
            "; the Matern shape parameter (COV_TYPE 5) must be greater than 0");
    if (p.COV_TYPE == 6 && !(p.SHAPE_PARAM > 0 && p.SHAPE_PARAM < 1))
        add("SHAPE_PARAM is " + fileio::number_text(p.SHAPE_PARAM) +
            "; 2H of the TPV with exponential modes (COV_TYPE 6) must lie between 0 and 1, "
            "both excluded (Hurst exponent H between 0 and 0.5)");
    if (p.COV_TYPE == 7 && !(p.SHAPE_PARAM > 0 && p.SHAPE_PARAM < 2))
        add("SHAPE_PARAM is " + fileio::number_text(p.SHAPE_PARAM) +
            "; 2H of the TPV with Gaussian modes (COV_TYPE 7) must lie between 0 and 2, "
            "both excluded (Hurst exponent H between 0 and 1)");
    // A negative lower cut-off length makes every TPV covariance not-a-number;
    // 0 means no lower cut-off.
    if ((p.COV_TYPE == 6 || p.COV_TYPE == 7) && !(p.a1_lower >= 0))
        add("a1_lower is " + fileio::number_text(p.a1_lower) +
            "; the lower cut-off length of a TPV model (COV_TYPE 6 or 7) must be 0 or more");
    return out;
}

void VALIDATE_INPUT(const InputParameters& p) {
    const auto problems = input_problems(p);
    if (problems.empty()) return;
    std::string msg;
    for (const auto& s : problems) {
        if (!msg.empty()) msg += '\n';
        msg += s;
    }
    msg += "\nNothing has been run; no file has been changed.";
    throw fileio::ProgramStop(INPUT_REFUSED_STATUS, msg);
}

}  // namespace vostik
