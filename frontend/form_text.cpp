// The texts of the form's value fields.
#include <charconv>
#include <cmath>

#include "fileio/field_format.h"
#include "frontend/project.h"

namespace vostik {

namespace {

std::string right_aligned(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

std::string form_real_text(float value) {
    if (std::isnan(value)) return right_aligned("NaN", 10);
    if (std::isinf(value)) return right_aligned(value < 0 ? "-Infinity" : "Infinity", 10);
    std::string field(10, ' ');
    if (fileio::FORMAT_FIXED_FIELD(field.data(), 10, 4, static_cast<double>(value))) return field;
    // Too wide for 10 columns with 4 decimals: the shortest text that reads
    // back as the same single-precision number, so that the run reads what
    // the project holds (a row of asterisks would read back as 0).
    char s[64];
    auto res = std::to_chars(s, s + sizeof s, value, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr - s > 10) {
        res = std::to_chars(s, s + sizeof s, value, std::chars_format::scientific);
    }
    return right_aligned(std::string(s, res.ptr), 10);
}

std::string form_count_text(std::int32_t value) {
    // Right-aligned in 4 columns; a wider count is written with all its digits.
    return right_aligned(std::to_string(value), 4);
}

}  // namespace vostik
