// The project as the shared state holds it.
#include <algorithm>

#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

// Copies each project value from MYGLOB into a ProjectParameters; project_to_shared copies them
// back.
ProjectParameters project_from_shared() {
    using namespace MYGLOB;
    ProjectParameters p;
    p.NX = NX; p.NY = NY; p.NZ = NZ;
    p.XMAX = XMAX; p.YMAX = YMAX; p.ZMAX = ZMAX;
    p.DX = DX; p.DY = DY; p.DZ = DZ;
    p.NB_MEAS = NB_MEAS; p.COV_TYPE = COV_TYPE;
    // Only the first SILL slot is read. Every writer keeps both slots equal, so they hold the same
    // value.
    p.SILL = SILL[0]; p.SILL_2 = SILL[1]; p.NUGGET = NUGGET;
    p.a1 = a1; p.a2 = a2; p.a3 = a3;
    p.MATERN_SCALE = MATERN_SCALE; p.MATERN_SHAPE = MATERN_SHAPE;
    p.LOWER_CUT = LOWER_CUT; p.UPPER_CUT = UPPER_CUT; p.HURST = HURST;
    p.theta_1 = theta_1; p.theta_2 = theta_2; p.theta_3 = theta_3;
    p.NMC = NMC; p.seed = seed; p.Y_SCHEME = Y_SCHEME; p.alpha = alpha;
    p.OUTPUT_OPTIONS = OUTPUT_OPTIONS;
    return p;
}

void project_to_shared(const ProjectParameters& p) {
    using namespace MYGLOB;
    NX = p.NX; NY = p.NY; NZ = p.NZ;
    XMAX = p.XMAX; YMAX = p.YMAX; ZMAX = p.ZMAX;
    DX = p.DX; DY = p.DY; DZ = p.DZ;
    NB_MEAS = p.NB_MEAS; COV_TYPE = p.COV_TYPE;
    // Setting both slots keeps the rule that the two SILL slots are equal.
    SILL = {p.SILL, p.SILL_2}; NUGGET = p.NUGGET;
    a1 = p.a1; a2 = p.a2; a3 = p.a3;
    MATERN_SCALE = p.MATERN_SCALE; MATERN_SHAPE = p.MATERN_SHAPE;
    LOWER_CUT = p.LOWER_CUT; UPPER_CUT = p.UPPER_CUT; HURST = p.HURST;
    theta_1 = p.theta_1; theta_2 = p.theta_2; theta_3 = p.theta_3;
    NMC = p.NMC; seed = p.seed; Y_SCHEME = p.Y_SCHEME; alpha = p.alpha;
    OUTPUT_OPTIONS = p.OUTPUT_OPTIONS;
}

// Drops the blank padding by cutting FILE_NAME to FILE_NAME_LEN. The length is clamped to the
// string's size. For example, "abc" padded to 50 with a length of 3 gives "abc". A length of 0 or
// less gives the empty name.
std::string shared_project_name() {
    const std::int32_t n = std::min<std::int32_t>(MYGLOB::FILE_NAME_LEN,
                                                  static_cast<std::int32_t>(MYGLOB::FILE_NAME.size()));
    return n <= 0 ? std::string() : MYGLOB::FILE_NAME.substr(0, static_cast<std::size_t>(n));
}

// Pads the stored name to 50 characters with blanks. A 60-character name keeps only its first 50
// characters, and its length is capped at 50. Trailing blanks in the given name count toward the
// length, so shared_project_name returns them.
void set_shared_project_name(const std::string& name) {
    MYGLOB::FILE_NAME = name;
    MYGLOB::FILE_NAME.resize(MYGLOB::FILE_NAME_SIZE, ' ');
    MYGLOB::FILE_NAME_LEN = static_cast<std::int32_t>(std::min(name.size(), MYGLOB::FILE_NAME_SIZE));
}

}  // namespace vostik
