// Renders the fixed-width numbers of the variogram and VTK files.
#include "frontend/field_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vostik {

namespace {

std::string right_aligned(const std::string& text, int width) {
    if (width <= 0 || static_cast<int>(text.size()) >= width) return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

std::string integer_text(std::int64_t value, int width) {
    return right_aligned(std::to_string(value), width);
}

// A digit count below 1 is raised to 1, so the mantissa always has at least one digit.
std::string exponent_text(double value, int width, int digits) {
    if (digits < 1) digits = 1;
    if (std::isnan(value)) return right_aligned("NaN", width);
    if (std::isinf(value)) return right_aligned(value < 0 ? "-Infinity" : "Infinity", width);

    // A negative zero gets no minus sign, because the sign is kept only for values other than 0.0.
    const bool negative = std::signbit(value) && value != 0.0;
    std::string mantissa;
    long exponent = 0;
    if (value == 0.0) {
        mantissa.assign(static_cast<std::size_t>(digits), '0');
    } else {
        // d.ddd...e+xx with `digits` significant digits, correctly rounded
        // from the binary value; 0.dddd has an exponent one higher.
        char buf[512];
        // For example, 1500 with 4 digits prints as "1.500e+03", which gives the mantissa "1500"
        // and the exponent 3 + 1 = 4, so the result is "0.1500E+04".
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
        const std::string s(buf);
        const std::size_t e = s.find('e');
        mantissa.push_back(s[0]);
        if (digits > 1) mantissa += s.substr(2, e - 2);
        // The +1 moves the point one place left, from d.ddd to 0.dddd. For example, 1e100 gets
        // exponent 101, which takes the three-digit form "+101".
        exponent = std::strtol(s.c_str() + e + 1, nullptr, 10) + 1;
    }

    std::string exponent_part;
    const long magnitude = std::labs(exponent);
    char ebuf[32];
    if (magnitude < 100) {
        std::snprintf(ebuf, sizeof ebuf, "E%c%02ld", exponent < 0 ? '-' : '+', magnitude);
    } else {
        std::snprintf(ebuf, sizeof ebuf, "%c%03ld", exponent < 0 ? '-' : '+', magnitude);
    }
    exponent_part = ebuf;

    const std::string body = "." + mantissa + exponent_part;
    const std::string sign = negative ? "-" : "";
    std::string full = sign + "0" + body;
    // For example, -1.5 in 10 columns gives "-0.1500E+01", which is 11 characters, so it drops to
    // "-.1500E+01". If it is still too wide, right_aligned returns it whole.
    if (static_cast<int>(full.size()) > width) full = sign + body;  // no room for the zero
    return right_aligned(full, width);
}

}  // namespace vostik
