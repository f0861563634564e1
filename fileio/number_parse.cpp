/*
 * Converts blank-free number text to integers and doubles, and doubles back to text. PARSE_INTEGER
 * accumulates the digits itself and tracks overflow with a flag. PARSE_REAL only checks the syntax
 * and rewrites the text into a normalized "digits e scale" form, which std::from_chars converts,
 * so rounding is left to the library. Both report NOT_A_NUMBER for bad syntax and OUT_OF_RANGE for
 * magnitudes their result cannot hold.
 */
#include "fileio/number_parse.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vostik::fileio {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only `a` is folded to lower case, so `b` must be given in lower case, e.g. "NaN" matches "nan".
bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

}  // namespace

ParseStatus PARSE_INTEGER(std::string_view text, std::int64_t& value) {
    std::size_t i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    // An empty text or a lone sign is not a number.
    if (i == text.size()) return ParseStatus::NOT_A_NUMBER;
    std::uint64_t mag = 0;
    bool big = false;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return ParseStatus::NOT_A_NUMBER;
        // Once the magnitude could overflow, digits are still checked but no longer added, so
        // "99999999999999999999x" is NOT_A_NUMBER and "99999999999999999999" is OUT_OF_RANGE.
        if (mag > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) big = true;
        if (!big) mag = mag * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    const std::uint64_t limit = neg ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (big || mag > limit) return ParseStatus::OUT_OF_RANGE;
    // For the magnitude 2^63, allowed only with a minus sign, the unsigned 0 - mag and the cast
    // give the most negative int64.
    value = neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
    return ParseStatus::OK;
}

ParseStatus PARSE_REAL(std::string_view text, int implied_decimals, bool allow_special,
                       double& value) {
    std::size_t i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    if (allow_special) {
        const std::string_view rest = text.substr(i);
        // A sign before NaN is accepted and has no effect.
        if (equals_ci(rest, "nan")) {
            value = std::numeric_limits<double>::quiet_NaN();
            return ParseStatus::OK;
        }
        if (equals_ci(rest, "inf") || equals_ci(rest, "infinity")) {
            value = neg ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
            return ParseStatus::OK;
        }
    }
    // Mantissa digits (without the point) and the position of the point; the
    // normalized text "digits e scale" is built on the stack for numbers of
    // ordinary length (every value of a file read line by line).
    char small[96];
    std::string large;
    char* normal = small;
    // The digits never outnumber the characters of text, and 'e' plus a long long takes at most 21
    // more, so text.size() + 24 always fits; texts up to 72 characters stay on the stack.
    if (text.size() + 24 > sizeof small) {
        large.resize(text.size() + 24);
        normal = large.data();
    }
    std::size_t n_digits = 0;
    bool point = false;
    long long after_point = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            normal[n_digits++] = c;
            if (point) ++after_point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone point or a lone sign leaves no digits. A second point ends the mantissa and is then
    // refused below as an unknown character.
    if (n_digits == 0) return ParseStatus::NOT_A_NUMBER;
    long long exponent = 0;
    if (i < text.size()) {
        const char c = text[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
            ++i;
        } else if (c != '+' && c != '-') {
            return ParseStatus::NOT_A_NUMBER;
        }
        bool eneg = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            eneg = text[i] == '-';
            ++i;
        }
        if (i == text.size()) return ParseStatus::NOT_A_NUMBER;
        for (; i < text.size(); ++i) {
            if (!is_digit(text[i])) return ParseStatus::NOT_A_NUMBER;
            // Digits past the cap are still checked but no longer added, so the long long cannot
            // overflow.
            if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (eneg) exponent = -exponent;
    }
    // A point overrides the implied decimals. "1234" with 2 implied decimals becomes 1234e-2 =
    // 12.34; "1.5+3" has one digit after the point and exponent 3, giving 15e2 = 1500.
    const long long scale = exponent - (point ? after_point : implied_decimals);
    std::size_t n = n_digits;
    normal[n++] = 'e';
    n = static_cast<std::size_t>(std::to_chars(normal + n, normal + n + 22, scale).ptr - normal);
    double v = 0.0;
    const auto r = std::from_chars(normal, normal + n, v);
    // With a minus sign, an underflowing value such as "-1e-400" ends as -0.0.
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow does not fit a double.
        bool nonzero = false;
        for (std::size_t k = 0; k < n_digits; ++k)
            if (normal[k] != '0') nonzero = true;
        if (!nonzero || scale < 0) {
            v = 0.0;
        } else {
            return ParseStatus::OUT_OF_RANGE;
        }
    } else if (r.ec != std::errc()) {
        return ParseStatus::NOT_A_NUMBER;
    }
    // Any infinite result is refused as out of range.
    if (std::isinf(v)) return ParseStatus::OUT_OF_RANGE;
    value = neg ? -v : v;
    return ParseStatus::OK;
}

std::string number_text(double v) {
    char buf[40];
    // std::to_chars without a format gives the shortest text that reads back exactly; 40
    // characters exceed the longest such text of a double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace vostik::fileio
