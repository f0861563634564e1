// Text conventions of the widget calls: trailing blanks, keywords, "|" lists,
// blank-padded answers and the leading number of a text field.
#include "frontend/kit/widget_registry.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kit::widget_detail {

QString cut_trailing_blanks(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    return QString::fromStdString(text.substr(0, end));
}

QString keyword(const std::string& text) {
    return QString::fromStdString(text).trimmed().toUpper();
}

QStringList list_items(const std::string& list) {
    QStringList items;
    const QString all = cut_trailing_blanks(list);
    if (all.trimmed().isEmpty()) return items;
    for (const QString& item : all.split(QLatin1Char('|'))) items.append(item.trimmed());
    return items;
}

void store_blank_padded(const QString& answer, std::string& receiving) {
    std::string text = answer.toStdString();
    if (receiving.empty()) {
        receiving = text;
        return;
    }
    text.resize(receiving.size(), ' ');
    receiving = text;
}

namespace {

// Skips blanks and tabs from `pos`.
std::size_t skip_blanks(const std::string& s, std::size_t pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    return pos;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the leading blanks, a sign and the digits of `s` into `number` (a
// minus sign kept, a plus sign dropped), counts the digits in `digits` and
// gives the position after them.
std::size_t leading_sign_and_digits(const std::string& s, std::string& number, std::size_t& digits) {
    std::size_t pos = skip_blanks(s, 0);
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        if (s[pos] == '-') number += '-';
        ++pos;
    }
    while (pos < s.size() && is_digit(s[pos])) { number += s[pos++]; ++digits; }
    return pos;
}

}  // namespace

std::optional<double> leading_real(const QString& text) {
    const std::string s = text.toStdString();
    std::string number;
    std::size_t digits = 0;
    std::size_t pos = leading_sign_and_digits(s, number, digits);
    if (pos < s.size() && s[pos] == '.') {
        number += s[pos++];
        while (pos < s.size() && is_digit(s[pos])) { number += s[pos++]; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    // An exponent counts only when digits follow its mark; "d" is Fortran's
    // double-precision exponent mark and reads as "e".
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E' || s[pos] == 'd' || s[pos] == 'D')) {
        std::size_t p = pos + 1;
        std::string exponent = "e";
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) exponent += s[p++];
        if (p < s.size() && is_digit(s[p])) {
            while (p < s.size() && is_digit(s[p])) exponent += s[p++];
            number += exponent;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too large: infinity of the right sign; too small: zero.
        const bool negative = number[0] == '-';
        const auto e = number.find('e');
        const bool huge = e != std::string::npos && number[e + 1] != '-';
        if (huge) return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::optional<long long> leading_integer(const QString& text) {
    const std::string s = text.toStdString();
    std::string number;
    std::size_t digits = 0;
    leading_sign_and_digits(s, number, digits);
    if (digits == 0) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return number[0] == '-' ? std::numeric_limits<long long>::min()
                                : std::numeric_limits<long long>::max();
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace kit::widget_detail
