#include "engine/random/minstd.h"

#include <cmath>

namespace vostik {

std::int32_t MinstdGenerator::MINSTD_NEXT(std::int32_t s) {
    constexpr std::int32_t a = 48271, m = 2147483647, q = 44488, r = 3399;
    if (s == 0) s = -1;
    // Both products stay within 32 bits for every 32-bit s: |s mod q| < q and
    // |s div q| <= 48271, so 48271*44487 and 3399*48271 fit.
    std::int32_t t = a * (s % q) - r * (s / q);
    if (t <= 0) t += m;
    return t;
}

void MinstdGenerator::apply_flag(std::int32_t flag) {
    if (flag == 0) return;
    if (flag == 1) {
        state_ = seed_;
    } else {
        seed_ = flag;
        state_ = flag;
    }
}

double MinstdGenerator::MINSTD_UNIFORM(std::int32_t flag) {
    return static_cast<double>(MINSTD_INTEGER(flag)) / 2147483647.0;
}

std::int32_t MinstdGenerator::MINSTD_INTEGER(std::int32_t flag) {
    apply_flag(flag);
    state_ = MINSTD_NEXT(state_);
    return state_;
}

std::int32_t MinstdGenerator::MINSTD_INTEGER() {
    state_ = MINSTD_NEXT(state_);
    return state_ % 32768;
}

void MinstdGenerator::skip(std::uint64_t steps) {
    if (steps == 0) return;
    state_ = MINSTD_NEXT(state_);  // any 32-bit state lands in 1 .. 2^31 - 1
    constexpr std::uint64_t m = 2147483647;
    std::uint64_t factor = 1, base = 48271;
    for (std::uint64_t n = steps - 1; n != 0; n >>= 1) {
        if (n & 1) factor = factor * base % m;
        base = base * base % m;
    }
    // The modulus itself is a fixed point, and stays one: m * factor = 0 mod m.
    if (state_ != static_cast<std::int32_t>(m)) {
        state_ = static_cast<std::int32_t>(static_cast<std::uint64_t>(state_) * factor % m);
    }
}

void MinstdGenerator::MINSTD_SEED(std::int32_t value) {
    seed_ = value;
    state_ = value;
}

double box_muller_normal(MinstdGenerator& generator) {
    const double u1 = generator.MINSTD_UNIFORM(0);
    const double u2 = generator.MINSTD_UNIFORM(0);
    // u1 lies in (0, 1], so the root is of a number >= 0 (exactly 0 for u1 = 1).
    return std::sqrt(0.0 - (std::log(u1) + std::log(u1))) * std::cos(u2 * 6.283185307179586);
}

}  // namespace vostik
