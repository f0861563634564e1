#pragma once
// Rendering of single fields of a text record.
//
// Each routine fills exactly `w` characters at `out`, right-aligned and
// blank-filled on the left, and returns true; a value that needs more than w
// columns fills the field with w asterisks and returns false (the caller
// reports error 63 and goes on, see TextRecordWriter). None of them
// allocates.
//
//   INTEGER_FIELD   42 in 10 -> "        42";  -7 -> "        -7"
//   FIXED_FIELD     w columns, d decimals: optional minus sign, integer digits,
//                   point, exactly d digits ("  2.500"; 1234 with d = 0 is
//                   "1234."); a zero integer part is dropped when the field
//                   has no room for it (-0.5 in 4.2 -> "-.50")
//   EXPONENT_FIELD  w columns, d digits: [-]0.d...dE+xx, the exponent as the
//                   letter E, sign and two digits, or, for exponents of 100
//                   to 999 in magnitude, sign and three digits without the
//                   letter; the leading zero is dropped when there is no room
//                   for it ("-.150000E+01" in 12.6)
//   NaN is "NaN", infinity "Infinity" ("-Infinity"), right-aligned; a field
//   too narrow for the word holds asterisks.
//
// Rounding is to nearest on the exact binary value, ties to even; a value
// that rounds to zero is written without a minus sign.
#include <cstdint>
#include <string_view>

namespace vostik::fileio {

bool FORMAT_INTEGER_FIELD(char* out, int w, std::int64_t value);
bool FORMAT_FIXED_FIELD(char* out, int w, int d, double value);
bool FORMAT_EXPONENT_FIELD(char* out, int w, int d, double value);
// A text shorter than w is right-aligned with blanks before it, a longer one
// cut to its first w characters. Never overflows.
void FORMAT_TEXT_FIELD(char* out, int w, std::string_view text);

}  // namespace vostik::fileio
