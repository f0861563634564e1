#include "engine/validate_input.h"

#include <cstdint>

#include "engine/alpha_tag.h"
#include "fileio/number_parse.h"
#include "fileio/failure.h"

namespace vostik {

namespace {

const std::string FILE_PREFIX = std::string(INPUT_FILE_NAME) + ": ";

}  // namespace

std::vector<std::string> INPUT_PROBLEMS(const InputParameters& p) {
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
    if (grid_ok && p.cell_count() > INT32_MAX) {
        add("the grid of " + std::to_string(p.NX) + " x " + std::to_string(p.NY) + " x " +
            std::to_string(p.NZ) + " cells has " + std::to_string(p.cell_count()) +
            " cells; at most 2147483647 (2^31 - 1) are allowed");
    }
    if (p.NMC < 1)
        add("NMC is " + std::to_string(p.NMC) + "; the number of realizations must be 1 or more");
    if (p.NB_MEAS < 0)
        add("NB_MEAS is " + std::to_string(p.NB_MEAS) +
            "; the number of measurements must be 0 or more");
    if (p.Y_SCHEME > 0 && !ALPHA_TAG_FITS(p.alpha))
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
    const auto problems = INPUT_PROBLEMS(p);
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
