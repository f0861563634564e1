#pragma once
// Bit-for-bit equality of two arrays of doubles (signed zeros and
// not-a-number payloads included).
#include <cstring>
#include <vector>

namespace vostik_test {

inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace vostik_test
