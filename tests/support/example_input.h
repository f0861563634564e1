#pragma once
// The bundled example's input file, with some of its data lines replaced, for
// tests that run the generator end to end.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_dir.h"

namespace vostik_test {

inline const std::string EXAMPLE_DIR = std::string(VOSTIK_SOURCE_DIR) + "/examples/basic/";

// The example's inputdata.dat with data lines (1 to 10, comment lines not
// counted) replaced by the given texts, in the order given; each keeps the
// file's CR LF ending. Two realizations instead of the example's 20 keep
// every run short, unless line 8 is among the changes.
inline std::string example_input_with(const std::vector<std::pair<int, std::string>>& changes) {
    std::istringstream in(read_file(EXAMPLE_DIR + "inputdata.dat"));
    std::string line, out;
    int data_line = 0;
    while (std::getline(in, line)) {
        if (line.find('%') == std::string::npos) {
            ++data_line;
            if (data_line == 8) line = "         2               31415\r";
            for (const auto& c : changes)
                if (c.first == data_line) line = c.second + "\r";
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace vostik_test
