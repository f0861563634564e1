// The 32 lines that the run writes to the project file and to inputdata.dat,
// and the values that go into their fields.
#include <ctime>

#include "frontend/project.h"
#include "frontend/record_fields.h"

namespace vostik {

// This is the third value of the covariance line: the Matérn shape for type 5, 2H for types 6 and
// 7, and 0 for any lower type.
float shape_param_of(const ProjectParameters& p) {
    if (p.COV_TYPE == 5) return p.MATERN_SHAPE;
    if (p.COV_TYPE > 5) return p.HURST + p.HURST;  // 2H, in single precision
    return 0.0f;
}

// For type 5 and above, all three written lengths are overwritten with the integral scale or the
// upper cut, and types below 5 keep their own a1..a3. input_file_lines writes p.a1..a3 as they
// stand, so this must run before it.
void set_written_lengths(ProjectParameters& p) {
    if (p.COV_TYPE == 5) {
        p.a1 = p.a2 = p.a3 = p.MATERN_SCALE;
    } else if (p.COV_TYPE > 5) {
        p.a1 = p.a2 = p.a3 = p.UPPER_CUT;
    }
}

// The seed is the number of seconds since local midnight. Runs started in the same second of any
// day therefore get the same seed.
std::int32_t CLOCK_SEED() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// The lines alternate between "%" comment lines, "*" lines that mark the field columns, and the
// value lines.
std::vector<std::string> input_file_lines(const ProjectParameters& p, std::int32_t seed) {
    // The comment lines are in the single-byte character set of the file:
    // the e with acute accent of "Matern" is the one byte 0xE9.
    const std::string stars3 = "%        *         *         * ";
    std::vector<std::string> l;
    l.reserve(32);
    l.push_back("% MESH DEFINITION (Number of elements along x, y and z directions)");
    l.push_back(stars3);
    l.push_back(int_fields(10, {p.NX, p.NY, p.NZ}));
    l.push_back("% CELL SIZE DEFINITION (Size of elements along x, y and z directions)");
    l.push_back(stars3);
    l.push_back(real_fields({p.DX, p.DY, p.DZ}));
    l.push_back("% NUMBER OF MEASUREMENTS OF G");
    l.push_back("%        *         ");
    l.push_back(int_fields(10, {p.NB_MEAS}));
    l.push_back("% DEFINITION OF THE COVARIANCE MODEL");
    l.push_back("% First, the covariance type : 1: Expo; 3: spher; 4: Gaussn; 5: Mat\xE9"
                "rn; 6: TPV (expo modes); 7: TPV (Gauss modes).");
    l.push_back(int_fields(10, {p.COV_TYPE}));
    l.push_back("% [Covariance at distance 0], [nugget], [Mat\xE9"
                "rn parameter (if cov type = 5); 2H (if cov type = 6 or 7)]");
    l.push_back(stars3);
    // The third field comes from shape_param_of, so it depends on COV_TYPE.
    l.push_back(real_fields({p.SILL, p.NUGGET, shape_param_of(p)}));
    l.push_back("% Correlation lengths: [a1], [a2], [a3], [a1_lower (if cov type = 6 or 7)]");
    l.push_back("%        *         *         *        *");
    // The lower cut is always written as a fourth field, even for covariance types that do not use
    // it.
    l.push_back(real_fields({p.a1, p.a2, p.a3, p.LOWER_CUT}));
    l.push_back("% Anisotropy angles theta_1, theta_2, theta_3");
    l.push_back(stars3);
    l.push_back(real_fields({p.theta_1, p.theta_2, p.theta_3}));
    l.push_back("% GENERATION OPTIONS");
    l.push_back("%      NMC                seed");
    l.push_back("%        *         *         ");
    // NMC takes 10 columns and the seed 20, so the seed ends under the second "*" of the line
    // above.
    l.push_back(int_fields(10, {p.NMC}) + int_fields(20, {seed}));
    l.push_back("% Y generation scheme (0: no; >0: yes), Alpha");
    l.push_back("%        *         *      ");
    // The integer scheme field and the real alpha field share one line.
    l.push_back(int_fields(10, {p.Y_SCHEME}) + real_fields({p.alpha}));
    l.push_back("% Ouput files (0: no file; 1: .out formatted; 2 .out unformatted; 3: .mat )");
    l.push_back("%   Mean_Y     Cov_Y     Var_Y    Y_real");
    l.push_back(stars3);
    l.push_back(int_fields(10, {p.OUTPUT_OPTIONS[0], p.OUTPUT_OPTIONS[1], p.OUTPUT_OPTIONS[2],
                                p.OUTPUT_OPTIONS[3]}));
    return l;
}

}  // namespace vostik
