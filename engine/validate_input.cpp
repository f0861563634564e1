/*
 * Checks the parsed input parameters against the ranges the simulation needs and gathers every
 * problem found. Each problem holds the parameter's name, its requirement and a ready message.
 * input_problems runs the checks in a fixed order and keeps only the first message for each
 * parameter. Later checks either skip values that are already flagged or see their messages
 * dropped. VALIDATE_INPUT turns a non-empty list into one multi-line message and stops the program
 * with it; an empty list lets the run go on.
 */
#include "engine/validate_input.h"

#include <cmath>
#include <cstdint>
#include <set>

#include "covariance/covariance_model.h"
#include "engine/outputs/realization_files.h"
#include "fileio/failure.h"
#include "fileio/float_mode.h"
#include "fileio/number_parse.h"

namespace vostik {

namespace {

// Every message begins with the input file's name and a colon.
const std::string FILE_PREFIX = std::string(INPUT_FILE_NAME) + ": ";

using fileio::number_text;

// The problems found so far; a value gets one message, its first.
class Problems {
public:
    // "inputdata.dat: NAME is VALUE; REQUIREMENT"
    void add(const std::string& parameter, const std::string& value, const std::string& requirement) {
        // Example: parameter NX with value 0 gives FILE_PREFIX followed by "NX is 0; the number of
        // cells along x must be 1 or more".
        add_message(parameter, requirement, FILE_PREFIX + parameter + " is " + value + "; " + requirement);
    }
    void add_message(const std::string& parameter, const std::string& requirement,
                     const std::string& message) {
        // A parameter already named keeps its first message and later ones are dropped, so the
        // order of the checks in input_problems decides which requirement is reported.
        if (!named_.insert(parameter).second) return;
        list_.push_back({parameter, requirement, message});
    }
    // Lets later checks skip a parameter that already has a message.
    bool has(const std::string& parameter) const { return named_.count(parameter) != 0; }
    // Callable only on an rvalue, as at the end of input_problems, so the list is moved out rather
    // than copied.
    std::vector<InputProblem> list() && { return std::move(list_); }

private:
    std::vector<InputProblem> list_;
    std::set<std::string> named_;
};

bool is_tpv(std::int32_t cov_type) { return cov_type == 6 || cov_type == 7; }

// The single-precision form of a value the simulation takes as a float:
// infinite beyond the float range, and 0 (flush-to-zero) below its smallest
// normal number.
bool fits_single_precision(double v) {
    // Example: 1e39 narrows to infinity and 1e-40 to a subnormal or to 0, so both fail. 0 itself
    // passes, and so does any value whose float is normal; NaN fails.
    const float f = fileio::narrow_to_float(v);
    if (std::isinf(f)) return false;
    return v == 0.0 || std::fpclassify(f) == FP_NORMAL;
}

// These are the bounds quoted in the single-precision message: the smallest normal float and the
// largest finite one.
const std::string SINGLE_RANGE = number_text(static_cast<double>(FLT_MIN)) + " and " +
                                 number_text(static_cast<double>(FLT_MAX));

}  // namespace

std::vector<InputProblem> input_problems(const InputParameters& p) {
    Problems out;

    // COV_TYPE 2 is refused, and so is any value outside 1 to 7.
    const bool model_known = p.COV_TYPE == 1 || (p.COV_TYPE >= 3 && p.COV_TYPE <= 7);
    if (!model_known) {
        const std::string requirement =
            "allowed values are 1 (exponential), 3 (spherical), 4 (Gaussian), 5 (Matern), "
            "6 (TPV with exponential modes) and 7 (TPV with Gaussian modes)";
        out.add_message("COV_TYPE", requirement,
                        "Please select a valid covariance model\n" + FILE_PREFIX + "COV_TYPE is " +
                            std::to_string(p.COV_TYPE) + "; " + requirement);
    }
    // Only values above 2 are refused; 0 and negative values mean no Y field.
    if (p.Y_SCHEME > 2) {
        const std::string requirement = "allowed values are 0 or below (no Y field), 1 and 2";
        out.add_message("Y_SCHEME", requirement,
                        "Please select a valid strategy for generating the Y field\n" + FILE_PREFIX +
                            "Y_SCHEME is " + std::to_string(p.Y_SCHEME) + "; " + requirement);
    }
    const struct {
        const char* name;
        std::int32_t value;
        const char* axis;
    } counts[] = {{"NX", p.NX, "x"}, {"NY", p.NY, "y"}, {"NZ", p.NZ, "z"}};
    // The cell-count product and the extents are checked only when all three counts are at least
    // 1.
    bool grid_ok = true;
    for (const auto& c : counts) {
        if (c.value < 1) {
            grid_ok = false;
            out.add(c.name, std::to_string(c.value),
                    std::string("the number of cells along ") + c.axis + " must be 1 or more");
        }
    }
    // Example: 2048 x 2048 x 512 is 2^31 cells, one more than the limit. The message is filed
    // under NX.
    if (grid_ok && p.exact_cell_count() > INT32_MAX) {
        const std::string requirement = "at most 2147483647 (2^31 - 1) are allowed";
        out.add_message("NX", requirement,
                        FILE_PREFIX + "the grid of " + std::to_string(p.NX) + " x " +
                            std::to_string(p.NY) + " x " + std::to_string(p.NZ) + " cells has " +
                            wide_integer_text(p.exact_cell_count()) + " cells; " + requirement);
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
        // Non-finite values are reported here first. Later checks either skip non-finite values or
        // test out.has, so these values keep this message.
        if (!std::isfinite(r.value)) out.add(r.name, number_text(r.value), "a finite number is needed");
    }
    // The cells: of some size, and a grid whose cell centres and distances
    // stay finite in single precision along each axis.
    const struct {
        const char* count_name;
        std::int32_t count;
        const char* size_name;
        double size;
        const char* axis;
    } extents[] = {{"NX", p.NX, "DX", p.DX, "x"}, {"NY", p.NY, "DY", p.DY, "y"},
                   {"NZ", p.NZ, "DZ", p.DZ, "z"}};
    for (const auto& e : extents) {
        // A finite size of 0 or less is refused. Its extent is still computed from |size| below,
        // but any extent message for it is dropped as a second message.
        if (std::isfinite(e.size) && !(e.size > 0))
            out.add(e.size_name, number_text(e.size),
                    std::string("the cell size along ") + e.axis + " must be greater than 0");
        if (!grid_ok || !std::isfinite(e.size)) continue;
        const double extent = static_cast<double>(e.count) * std::fabs(e.size);
        if (extent > MAX_GRID_EXTENT) {
            const std::string requirement =
                std::string("the grid's extent along ") + e.axis + " (" + e.count_name + " x |" +
                e.size_name + "|) must be at most " + number_text(MAX_GRID_EXTENT) +
                ", so that the cell centres and their distances stay finite in single precision";
            out.add_message(e.size_name, requirement,
                            FILE_PREFIX + e.size_name + " is " + number_text(e.size) + " with " +
                                e.count_name + " = " + std::to_string(e.count) + "; " + requirement);
        }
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
        // Non-finite values were reported above; finite ones must lie between 0 and MAX_VARIANCE,
        // both included.
        if (std::isfinite(v.value) && !(v.value >= 0 && v.value <= MAX_VARIANCE))
            out.add(v.name, number_text(v.value),
                    std::string(v.meaning) + " must lie between 0 and " + number_text(MAX_VARIANCE) +
                        " (a variance, finite in single precision)");
    }
    // The three NMC cases exclude one another, so NMC gets at most one message here.
    if (p.NMC < 1) {
        out.add("NMC", std::to_string(p.NMC), "the number of realizations must be 1 or more");
    } else if (p.NMC > MAX_REALIZATIONS) {
        out.add("NMC", std::to_string(p.NMC),
                "at most " + std::to_string(MAX_REALIZATIONS) +
                    " (2^30 - 1) realizations are allowed, one distinct seed each");
    } else if (p.NMC < 2) {
        // A sample variance needs two realizations; one gives 0/0.
        const auto& o = p.OUTPUT_OPTIONS;
        // Only options 1 and 2 write a file. When both files are asked for, the message names the
        // variance.
        const bool variance_file = o[2] == 1 || o[2] == 2;
        const bool covariance_file = o[1] == 1 || o[1] == 2;
        if (variance_file || covariance_file)
            out.add("NMC", std::to_string(p.NMC),
                    std::string("the sample ") + (variance_file ? "variance" : "covariance") +
                        " needs at least 2 realizations (the output options ask for its file)");
    }
    if (p.NB_MEAS < 0)
        out.add("NB_MEAS", std::to_string(p.NB_MEAS), "the number of measurements must be 0 or more");
    // alpha is checked only when Y_SCHEME is above 0.
    if (p.Y_SCHEME > 0 && !alpha_tag_fits(p.alpha))
        out.add("alpha", number_text(p.alpha),
                "with a Y field alpha enters the Y file names with 2 decimals in 4 characters, "
                "so it must lie above -0.995 and below 9.995");
    // The correlation lengths: the anisotropy ratios divide by a1, and the
    // search radius is six times a1.
    const struct {
        const char* name;
        double value;
        const char* meaning;
    } lengths[] = {{"a1", p.a1, "the correlation length a1"},
                   {"a2", p.a2, "the correlation length a2"},
                   {"a3", p.a3, "the correlation length a3"}};
    for (const auto& l : lengths) {
        // Non-finite lengths were reported above and are skipped.
        if (!std::isfinite(l.value)) continue;
        if (!(l.value > 0)) {
            out.add(l.name, number_text(l.value), std::string(l.meaning) + " must be greater than 0");
        } else if (l.value > MAX_CORRELATION_LENGTH) {
            out.add(l.name, number_text(l.value),
                    std::string(l.meaning) + " must be at most " + number_text(MAX_CORRELATION_LENGTH) +
                        ", so that the search radius (six correlation lengths) stays finite in "
                        "single precision when squared");
        }
    }
    // Only the Matern model checks this range. A non-finite shape was reported above, and a shape
    // of 0 or less gets the lower-bound message instead of the upper one.
    if (p.COV_TYPE == 5 && std::isfinite(p.SHAPE_PARAM) &&
        !(p.SHAPE_PARAM > 0 && p.SHAPE_PARAM <= MAX_MATERN_SHAPE)) {
        out.add("SHAPE_PARAM", number_text(p.SHAPE_PARAM),
                p.SHAPE_PARAM > 0
                    ? "the Matern shape parameter (COV_TYPE 5) must be at most " +
                          number_text(MAX_MATERN_SHAPE) +
                          ", up to which its covariance is computed accurately (beyond about 50 it "
                          "is the Gaussian model's)"
                    : std::string("the Matern shape parameter (COV_TYPE 5) must be greater than 0"));
    }
    // A NaN shape fails this test too, but its earlier non-finite message keeps this one out.
    if (p.COV_TYPE == 6 && !(p.SHAPE_PARAM > 0 && p.SHAPE_PARAM < 1))
        out.add("SHAPE_PARAM", number_text(p.SHAPE_PARAM),
                "2H of the TPV with exponential modes (COV_TYPE 6) must lie between 0 and 1, "
                "both excluded (Hurst exponent H between 0 and 0.5)");
    if (p.COV_TYPE == 7 && !(p.SHAPE_PARAM > 0 && p.SHAPE_PARAM < 2))
        out.add("SHAPE_PARAM", number_text(p.SHAPE_PARAM),
                "2H of the TPV with Gaussian modes (COV_TYPE 7) must lie between 0 and 2, "
                "both excluded (Hurst exponent H between 0 and 1)");
    // A negative lower cut-off length makes every TPV covariance not-a-number;
    // 0 means no lower cut-off. At a1 or beyond, no mode is left.
    if (is_tpv(p.COV_TYPE) && !(p.a1_lower >= 0)) {
        // The test also catches NaN, whose message was already filed by the finite check, so this
        // one is dropped.
        out.add("a1_lower", number_text(p.a1_lower),
                "the lower cut-off length of a TPV model (COV_TYPE 6 or 7) must be 0 or more");
    } else if (is_tpv(p.COV_TYPE) && std::isfinite(p.a1) && !(p.a1_lower < p.a1)) {
        // Reported under a1_lower, with a1 shown next to its value.
        out.add("a1_lower", number_text(p.a1_lower) + " with a1 = " + number_text(p.a1),
                "the lower cut-off length of a TPV model (COV_TYPE 6 or 7) must lie below the "
                "upper one, a1");
    }
    // Every value the realization takes in single precision must be one
    // there: not beyond its range, and not so small that it becomes 0.
    const struct {
        const char* name;
        double value;
    } singles[] = {{"DX", p.DX}, {"DY", p.DY}, {"DZ", p.DZ}, {"SILL", p.SILL}, {"NUGGET", p.NUGGET},
                   {"SHAPE_PARAM", p.SHAPE_PARAM}, {"a1", p.a1}, {"a2", p.a2}, {"a3", p.a3},
                   {"a1_lower", p.a1_lower}, {"theta_1", p.theta_1}, {"theta_2", p.theta_2},
                   {"theta_3", p.theta_3}};
    for (const auto& s : singles) {
        // Values already flagged keep their first message and are not tested again.
        if (out.has(s.name) || fits_single_precision(s.value)) continue;
        out.add(s.name, number_text(s.value),
                "the simulation takes it in single precision, where it must be 0 or lie between " +
                    SINGLE_RANGE + " in magnitude");
    }
    // The covariance at distance 0 of a TPV model is A a1^2H / 2H less the
    // same at a1_lower, formed in single precision: it must be a variance
    // there, above 0.
    if (is_tpv(p.COV_TYPE) && !out.has("SILL") && !out.has("NUGGET") && !out.has("SHAPE_PARAM") &&
        !out.has("a1") && !out.has("a1_lower")) {
        // Runs only when every input to the variance is unflagged, so every value is finite and
        // fits in float. Each is narrowed to float before the call.
        const std::int32_t one = 1;
        const std::int32_t code = p.COV_TYPE == 6 ? MODEL_TPV_EXPONENTIAL : MODEL_TPV_GAUSSIAN;
        const float zero = 0.0f, sill = fileio::narrow_to_float(p.SILL);
        const float a1 = fileio::narrow_to_float(p.a1);
        const float shape = fileio::narrow_to_float(p.SHAPE_PARAM);
        const float lower = fileio::narrow_to_float(p.a1_lower);
        const float variance =
            MODEL_MAX_COVARIANCE(1, &one, 1, &zero, &code, &sill, &a1, shape, lower);
        const std::string requirement =
            "the variance of the TPV model, A (a1^2H - a1_lower^2H) / 2H with A = SILL, "
            "formed in single precision, must be finite, at most " +
            number_text(MAX_VARIANCE) + " and, unless A is 0, greater than 0";
        // A sill of exactly 0 may give a variance of 0; any other sill needs a positive one. The
        // message is filed under SILL.
        const bool ok = std::isfinite(variance) && variance <= MAX_VARIANCE &&
                        (variance > 0 || sill == 0.0f);
        if (!ok)
            out.add_message("SILL", requirement,
                            FILE_PREFIX + "the TPV variance is " +
                                number_text(static_cast<double>(variance)) + " with SILL = " +
                                number_text(p.SILL) + ", 2H = " + number_text(p.SHAPE_PARAM) +
                                ", a1 = " + number_text(p.a1) + " and a1_lower = " +
                                number_text(p.a1_lower) + "; " + requirement);
    }
    // Returns the problems in the order they were found.
    return std::move(out).list();
}

void VALIDATE_INPUT(const InputParameters& p) {
    // An empty list means the input is accepted, and the function returns without output.
    const auto problems = input_problems(p);
    if (problems.empty()) return;
    std::string msg;
    // Messages are joined by line breaks in the order found, and a closing line says nothing ran.
    // The program then stops with the refusal status.
    for (const auto& s : problems) {
        if (!msg.empty()) msg += '\n';
        msg += s.message;
    }
    msg += "\nNothing has been run; no file has been changed.";
    throw fileio::ProgramStop(INPUT_REFUSED_STATUS, msg);
}

}  // namespace vostik
