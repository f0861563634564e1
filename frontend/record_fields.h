#pragma once
// Data fields of the project file and inputdata.dat: integers right-aligned in
// their columns, reals in 10 columns with 3 decimals. A value too wide for its
// field would be written as asterisks; the run refuses such values first.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vostik {

std::string int_fields(int width, std::initializer_list<std::int32_t> values);
std::string real_fields(std::initializer_list<float> values);

// Whether a value can be written in its field: a real in 10 columns with 3
// decimals (finite, from -99999.999 to 999999.999 once rounded), an integer
// in 10 columns.
bool fits_real_field(float value);
bool fits_integer_field(std::int32_t value);

}  // namespace vostik
