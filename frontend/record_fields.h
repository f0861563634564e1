#pragma once
// Data fields of the project file and inputdata.dat: integers right-aligned in
// their columns, reals in 10 columns with 3 decimals.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vostik {

std::string INT_FIELDS(int width, std::initializer_list<std::int32_t> values);
std::string REAL_FIELDS(std::initializer_list<float> values);

}  // namespace vostik
