// Renders the data fields of the input file's lines with the file layer's
// field kinds, so that the front end writes exactly what the generator reads.
#include <cmath>
#include <string>

#include "fileio/field_format.h"
#include "frontend/record_fields.h"

namespace vostik {

std::string int_fields(int width, std::initializer_list<std::int32_t> values) {
    std::string s;
    for (std::int32_t v : values) {
        std::string field(static_cast<std::size_t>(width), ' ');
        fileio::FORMAT_INTEGER_FIELD(field.data(), width, v);
        s += field;
    }
    return s;
}

std::string real_fields(std::initializer_list<float> values) {
    std::string s;
    for (float v : values) {
        std::string field(10, ' ');
        fileio::FORMAT_FIXED_FIELD(field.data(), 10, 3, static_cast<double>(v));
        s += field;
    }
    return s;
}

bool fits_real_field(float value) {
    // Not-a-number and infinity have renderings, but no number to run on.
    if (!std::isfinite(value)) return false;
    char field[10];
    return fileio::FORMAT_FIXED_FIELD(field, 10, 3, static_cast<double>(value));
}

bool fits_integer_field(std::int32_t value) {
    char field[10];
    return fileio::FORMAT_INTEGER_FIELD(field, 10, value);
}

}  // namespace vostik
