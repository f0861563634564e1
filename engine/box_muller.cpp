#include "engine/box_muller.h"

#include <cmath>

namespace vostik {

double box_muller_normal(MinstdGenerator& generator) {
    const double u1 = generator.MINSTD_UNIFORM(0);
    const double u2 = generator.MINSTD_UNIFORM(0);
    // u1 lies in (0, 1], so the root is of a number >= 0 (exactly 0 for u1 = 1).
    return std::sqrt(0.0 - (std::log(u1) + std::log(u1))) * std::cos(u2 * 6.283185307179586);
}

}  // namespace vostik
