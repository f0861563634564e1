#pragma once
#include <string>

namespace vostik {

// The shortest text of `v` that reads back as the same value ("0.1", "2.5",
// "1e+30"), for the values that messages quote.
std::string number_text(double v);

}  // namespace vostik
