#include "fileio/field_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vostik::fileio {

namespace {

void fill(char* out, int w, char c) { std::memset(out, c, static_cast<std::size_t>(w)); }

// Right-aligns a field of `need` characters in the w columns: the blanks
// before it and its minus sign when `neg`; gives where the rest of the field
// goes, or fills the columns with asterisks and gives nullptr when it does
// not fit.
char* start_field(char* out, int w, int need, bool neg) {
    if (need > w) {
        fill(out, w, '*');
        return nullptr;
    }
    fill(out, w - need, ' ');
    char* p = out + (w - need);
    if (neg) *p++ = '-';
    return p;
}

// Places the n characters at text right-aligned in the field, or asterisks.
bool place(char* out, int w, const char* text, int n) {
    char* p = start_field(out, w, n, false);
    if (p == nullptr) return false;
    std::memcpy(p, text, static_cast<std::size_t>(n));
    return true;
}

bool place_special(char* out, int w, double value) {
    if (std::isnan(value)) return place(out, w, "NaN", 3);
    // A field too narrow for the whole word holds asterisks, like any other
    // value that does not fit.
    const bool neg = std::signbit(value);
    return place(out, w, neg ? "-Infinity" : "Infinity", neg ? 9 : 8);
}

void check_width(int w, int d) {
    if (w < 1 || d < 0) throw std::invalid_argument("field width must be positive and decimals not negative");
}

}  // namespace

bool FORMAT_INTEGER_FIELD(char* out, int w, std::int64_t value) {
    check_width(w, 0);
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return place(out, w, buf, static_cast<int>(r.ptr - buf));
}

bool FORMAT_FIXED_FIELD(char* out, int w, int d, double value) {
    check_width(w, d);
    if (!std::isfinite(value)) return place_special(out, w, value);
    // A value of 10^w or more cannot fit in w columns: asterisks at once, so
    // that no long rendering is made for very large values.
    if (std::fabs(value) >= 1e20 && std::fabs(value) >= std::pow(10.0, w)) {
        fill(out, w, '*');
        return false;
    }
    if (d > 400) throw std::invalid_argument("too many decimals for a fixed field");
    char buf[448];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, d);
    if (r.ec != std::errc()) {
        fill(out, w, '*');
        return false;
    }
    char* begin = buf;
    char* end = r.ptr;
    bool neg = false;
    if (*begin == '-') {
        neg = true;
        ++begin;
    }
    // A value that rounds to zero is written without its sign.
    if (neg) {
        bool all_zero = true;
        for (char* p = begin; p != end; ++p)
            if (*p >= '1' && *p <= '9') all_zero = false;
        if (all_zero) neg = false;
    }
    if (d == 0) *end++ = '.';
    const int digits_len = static_cast<int>(end - begin);
    int need = digits_len + (neg ? 1 : 0);
    // "0.xx": the zero before the point goes when the field has no room.
    if (need > w && begin[0] == '0' && begin[1] == '.') {
        ++begin;
        --need;
    }
    char* p = start_field(out, w, need, neg);
    if (p == nullptr) return false;
    std::memcpy(p, begin, static_cast<std::size_t>(end - begin));
    return true;
}

bool FORMAT_EXPONENT_FIELD(char* out, int w, int d, double value) {
    check_width(w, d);
    if (d < 1) throw std::invalid_argument("an exponent field needs at least one digit");
    if (!std::isfinite(value)) return place_special(out, w, value);
    if (d > 400) throw std::invalid_argument("too many digits for an exponent field");
    // to_chars gives d.ddd...e+xx with d significant digits, correctly
    // rounded; the field shows the same digits as 0.ddd... with the exponent
    // one higher.
    char digits[432];
    int exponent = 0;
    bool neg = std::signbit(value);
    if (value == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(d));
        neg = false;
    } else {
        char buf[448];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                     std::chars_format::scientific, d - 1);
        if (r.ec != std::errc()) {
            fill(out, w, '*');
            return false;
        }
        // buf: D[.DDD]e[+-]XX
        char* e = static_cast<char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
        int n = 0;
        for (char* p = buf; p != e; ++p)
            if (*p != '.') digits[n++] = *p;
        std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
        exponent += 1;
    }
    const int mag = exponent < 0 ? -exponent : exponent;
    const int exp_len = 4;  // E+xx, or +xxx for exponents of 100 and more
    int need = (neg ? 1 : 0) + 2 + d + exp_len;
    bool lead_zero = true;
    if (need > w) {
        lead_zero = false;
        --need;
    }
    char* p = start_field(out, w, need, neg);
    if (p == nullptr) return false;
    if (lead_zero) *p++ = '0';
    *p++ = '.';
    std::memcpy(p, digits, static_cast<std::size_t>(d));
    p += d;
    const char sign = exponent < 0 ? '-' : '+';
    if (mag <= 99) {
        *p++ = 'E';
        *p++ = sign;
        *p++ = static_cast<char>('0' + mag / 10);
        *p++ = static_cast<char>('0' + mag % 10);
    } else {
        *p++ = sign;
        *p++ = static_cast<char>('0' + mag / 100);
        *p++ = static_cast<char>('0' + (mag / 10) % 10);
        *p++ = static_cast<char>('0' + mag % 10);
    }
    return true;
}

void FORMAT_TEXT_FIELD(char* out, int w, std::string_view text) {
    check_width(w, 0);
    const int n = static_cast<int>(text.size() < static_cast<std::size_t>(w) ? text.size() : static_cast<std::size_t>(w));
    fill(out, w - n, ' ');
    std::memcpy(out + (w - n), text.data(), static_cast<std::size_t>(n));
}

}  // namespace vostik::fileio
