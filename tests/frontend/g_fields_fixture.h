#pragma once
// Test helpers: G_Fields.out files written in the generator's layout (two
// header lines, then realization, cell, value in 10, 10 and 30 columns,
// CR LF), and normally distributed values to fill them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "frontend/field_text.h"
#include "tests/support/test_dir.h"

namespace vostik_test {

inline std::string g_fields_line(std::int64_t k, std::int64_t i, double v) {
    return vostik::integer_text(k, 10) + vostik::integer_text(i, 10) + vostik::exponent_text(v, 30, 20) + "\r\n";
}

inline std::string g_fields_header() {
    return "  Field n.      iEle                       G(iEle)\r\n"
           "  --------  --------  ----------------------------\r\n";
}

// realizations[k][i]: value of cell i + 1 in realization k + 1.
inline void write_g_fields(const std::filesystem::path& file,
                           const std::vector<std::vector<double>>& realizations) {
    std::ofstream f(file, std::ios::binary);
    f << g_fields_header();
    for (std::size_t k = 0; k < realizations.size(); ++k)
        for (std::size_t i = 0; i < realizations[k].size(); ++i)
            f << g_fields_line(static_cast<std::int64_t>(k + 1), static_cast<std::int64_t>(i + 1),
                               realizations[k][i]);
}

inline std::vector<double> normal_values(std::size_t n, unsigned seed, double mean = 0.0,
                                         double sd = 1.0) {
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> dist(mean, sd);
    std::vector<double> v(n);
    for (double& x : v) x = dist(gen);
    return v;
}

}  // namespace vostik_test
