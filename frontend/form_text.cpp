// The texts of the form's value fields: as the form shows a value, as a
// message names a field, and whether a typed text is one number.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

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

std::string form_field_label(FormField field, std::int32_t cov_type) {
    switch (field) {
        case FormField::XMAX: return "Xmax";
        case FormField::NX: return "Nx";
        case FormField::YMAX: return "Ymax";
        case FormField::NY: return "Ny";
        case FormField::ZMAX: return "Zmax";
        case FormField::NZ: return "Nz";
        // The row "Anis. angles (Azimuth, Dip, 3rd)".
        case FormField::THETA_1: return "Azimuth";
        case FormField::THETA_2: return "Dip";
        case FormField::THETA_3: return "3rd angle";
        // "Sill and Nugget", "Cov(eps) and Nugget", "Param A and Nugget".
        case FormField::SECOND_1: return cov_type < 5 ? "Sill" : cov_type == 5 ? "Cov(eps)" : "Param A";
        case FormField::SECOND_2: return "Nugget";
        // "Corr. lengths (x,y,z)", "Int. scale and Shape para.",
        // "Lower, upper cut, hurst".
        case FormField::THIRD_1: return cov_type < 5 ? "Corr. length x" : cov_type == 5 ? "Int. scale" : "Lower cut";
        case FormField::THIRD_2: return cov_type < 5 ? "Corr. length y" : cov_type == 5 ? "Shape para." : "Upper cut";
        case FormField::THIRD_3: return cov_type < 5 ? "Corr. length z" : "Hurst";
        case FormField::ALPHA: return "Alpha value";
    }
    return "?";
}

std::optional<FormField> form_field_of_parameter(const std::string& name, std::int32_t cov_type) {
    if (name == "NX") return FormField::NX;
    if (name == "NY") return FormField::NY;
    if (name == "NZ") return FormField::NZ;
    if (name == "DX") return FormField::XMAX;
    if (name == "DY") return FormField::YMAX;
    if (name == "DZ") return FormField::ZMAX;
    if (name == "SILL") return FormField::SECOND_1;
    if (name == "NUGGET") return FormField::SECOND_2;
    if (name == "theta_1") return FormField::THETA_1;
    if (name == "theta_2") return FormField::THETA_2;
    if (name == "theta_3") return FormField::THETA_3;
    if (name == "alpha") return FormField::ALPHA;
    const bool lengths = name == "a1" || name == "a2" || name == "a3";
    if (cov_type < 5) {
        if (name == "a1") return FormField::THIRD_1;
        if (name == "a2") return FormField::THIRD_2;
        if (name == "a3") return FormField::THIRD_3;
    } else if (cov_type == 5) {
        if (lengths) return FormField::THIRD_1;  // the integral scale, written three times
        if (name == "SHAPE_PARAM") return FormField::THIRD_2;
    } else {
        if (name == "a1_lower") return FormField::THIRD_1;
        if (lengths) return FormField::THIRD_2;  // the upper cut, written three times
        if (name == "SHAPE_PARAM") return FormField::THIRD_3;  // 2H
    }
    return std::nullopt;
}

bool is_count_field(FormField field) {
    return field == FormField::NX || field == FormField::NY || field == FormField::NZ;
}

NumberText classify_number_text(const std::string& text, bool whole) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t pos = 0, end = text.size();
    while (pos < end && blank(text[pos])) ++pos;
    while (end > pos && blank(text[end - 1])) --end;
    if (pos == end) return NumberText::EMPTY;

    // The number, with "d" taken as "e" as the field's reader takes it.
    std::string number;
    if (text[pos] == '+' || text[pos] == '-') number += text[pos++];
    std::size_t digits = 0;
    while (pos < end && digit(text[pos])) { number += text[pos++]; ++digits; }
    if (!whole) {
        if (pos < end && text[pos] == '.') {
            number += text[pos++];
            while (pos < end && digit(text[pos])) { number += text[pos++]; ++digits; }
        }
        if (digits > 0 && pos < end && std::string_view("eEdD").find(text[pos]) != std::string_view::npos) {
            number += 'e';
            ++pos;
            if (pos < end && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
            std::size_t exponent_digits = 0;
            while (pos < end && digit(text[pos])) { number += text[pos++]; ++exponent_digits; }
            if (exponent_digits == 0) return NumberText::NOT_A_NUMBER;
        }
    }
    if (digits == 0 || pos != end) return NumberText::NOT_A_NUMBER;

    if (whole) {
        std::int64_t value = 0;
        const char* first = number.data() + (number[0] == '+' ? 1 : 0);
        const auto [ptr, error] = std::from_chars(first, number.data() + number.size(), value);
        (void)ptr;
        if (error != std::errc() || value > INT32_MAX || value < INT32_MIN) return NumberText::TOO_LARGE;
        return NumberText::NUMBER;
    }
    double value = 0.0;
    const char* first = number.data() + (number[0] == '+' ? 1 : 0);
    const auto [ptr, error] = std::from_chars(first, number.data() + number.size(), value);
    (void)ptr;
    if (error == std::errc::result_out_of_range) {
        // Beyond a double, or too small for one (which reads as 0).
        const std::size_t e = number.find('e');
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        return tiny ? NumberText::NUMBER : NumberText::TOO_LARGE;
    }
    return std::fabs(value) > static_cast<double>(FLT_MAX) ? NumberText::TOO_LARGE : NumberText::NUMBER;
}

}  // namespace vostik
