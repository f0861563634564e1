// Renders the data fields of the input file's lines.
#include <cstdio>

#include "frontend/record_fields.h"

namespace vostik {

std::string INT_FIELDS(int width, std::initializer_list<std::int32_t> values) {
    std::string s;
    for (std::int32_t v : values) {
        std::string d = std::to_string(v);
        if (static_cast<int>(d.size()) > width) d.assign(static_cast<std::size_t>(width), '*');
        s.append(static_cast<std::size_t>(width) - d.size(), ' ');
        s += d;
    }
    return s;
}

std::string REAL_FIELDS(std::initializer_list<float> values) {
    std::string s;
    for (float v : values) {
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "%10.3f", static_cast<double>(v));
        if (n > 10) n = std::snprintf(buf, sizeof buf, "**********");
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

}  // namespace vostik
