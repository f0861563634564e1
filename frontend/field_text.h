#pragma once
// Fixed-width numbers of the front end's own text files (the variogram files
// and K_Dis.vtk): integers right-aligned, reals in exponent form 0.ddddE+dd.
// A number wider than its field is written in full, never as asterisks: the
// field grows to the left so that no digit is lost.
#include <cstdint>
#include <string>

namespace vostik {

// `value` right-aligned in `width` columns, blank-filled on the left; a value
// with more digits than `width` takes as many columns as it needs.
std::string integer_text(std::int64_t value, int width);

// `value` in exponent form with `digits` significant digits after the point:
// an optional minus sign, "0.", the digits (the first not zero unless the
// value is 0), "E", the exponent's sign and two digits; an exponent of 100 to
// 999 in magnitude drops the "E" and takes three digits. Right-aligned in
// `width` columns; the zero before the point is left out when the field has
// no room for it (-0.1500E+01 in 10 columns is -.1500E+01). Not-a-number is
// "NaN", infinity "Infinity" (with its sign). A rendering that still does not
// fit is written in full.
std::string exponent_text(double value, int width, int digits);

}  // namespace vostik
