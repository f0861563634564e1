#pragma once
// Numbers as the text files hold them, shared by the fixed-column and the
// free-format readers. The text has no blanks in it.
#include <cstdint>
#include <string>
#include <string_view>

namespace vostik::fileio {

enum class ParseStatus { OK, NOT_A_NUMBER, OUT_OF_RANGE };

// An optional sign and decimal digits.
ParseStatus PARSE_INTEGER(std::string_view text, std::int64_t& value);

// An optional sign, digits with an optional decimal point, and an optional
// exponent: a letter E or D (either case) followed by an optionally signed
// integer, or a sign and an integer alone ("1.5+3"). Without a point the
// digits carry `implied_decimals` decimals. With allow_special, "NaN",
// "Inf" and "Infinity" (any case, signed) are numbers too. A value beyond
// the range of a double is OUT_OF_RANGE.
ParseStatus PARSE_REAL(std::string_view text, int implied_decimals, bool allow_special,
                       double& value);

// The shortest text of `v` that reads back as the same value ("0.1", "2.5",
// "1e+30"), for the values that messages quote.
std::string number_text(double v);

}  // namespace vostik::fileio
