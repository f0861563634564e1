/*
 * Renders a double through std::to_chars in its shortest round-trip form.
 */
#include "engine/number_text.h"

#include <charconv>

namespace vostik {

std::string number_text(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace vostik
