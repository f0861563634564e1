#pragma once
#include <string>

#include "engine/input_parameters.h"

namespace vostik {

// The shortest text of `v` that reads back as the same value ("0.1", "2.5",
// "1e+30"), for the values that messages quote.
std::string NUMBER_TEXT(double v);

// The decimal digits of a 128-bit integer (std::to_string stops at 64 bits).
std::string WIDE_INTEGER_TEXT(WideInteger v);

}  // namespace vostik
