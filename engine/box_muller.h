#pragma once
// The standard normal number of a measurement error: the cosine branch of the
// Box-Muller transform of two draws of the minimal standard generator.
#include "engine/minstd.h"

namespace vostik {

// u1 = MINSTD_UNIFORM(0), then u2 = MINSTD_UNIFORM(0);
// returns sqrt(0 - (ln u1 + ln u1)) * cos(2 pi u2) in double precision.
// Each call takes exactly two draws; the sine branch is not used. The caller
// multiplies the result by the standard deviation of the error.
double box_muller_normal(MinstdGenerator& generator);

}  // namespace vostik
