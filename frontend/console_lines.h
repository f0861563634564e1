#pragma once
// The front end's console: every line goes out as a free-format line on the
// file layer's console, which hands each line to the system at once, so the
// lines keep their order with those of the generator and of the kit.
#include <cstdint>
#include <string>
#include <vector>

namespace vostik {

// One free-format console line: a text followed by reals or by counts. A line
// without text and values is an empty line.
struct ConsoleLine {
    std::string text;
    std::vector<float> reals;
    std::vector<std::int32_t> counts;
};

void print_console_lines(const std::vector<ConsoleLine>& lines);
// One line holding `text`.
void print_console_text(const std::string& text);

}  // namespace vostik
