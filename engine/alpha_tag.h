#pragma once
#include <string>

namespace vostik {

// alpha as it enters the Y file names: a fixed-point field of 4 columns with
// 2 decimals (1.25 -> "1.25", 0.5 -> "0.50", -0.5 -> "-.50"). A value whose
// rounded form needs more than 4 characters gives "****" and error 63 on
// -5 "Internal Formatted Write" (standard error); the run goes on.
std::string ALPHA_TAG(double alpha);

// Does alpha fit its tag (no asterisks)?
bool ALPHA_TAG_FITS(double alpha);

}  // namespace vostik
