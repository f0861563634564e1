/*
 * Implements the additive generator's draw, its seeding and its jump ahead. A draw applies the
 * running-sum update in place to the sixteen words. skip and AdditiveJump instead read the words
 * as a power series and multiply it by (1 - x)^-draws, found by repeated squaring of the all-ones
 * series. multiply truncates at x^16 and masks each coefficient to 2^30. The constructor and
 * set_seed accept only words in [0, 2^30), which the draw's single subtraction relies on.
 */
#include "engine/random/additive_uniform.h"

#include <stdexcept>
#include <string>

namespace vostik {

namespace {

constexpr int kWords = ADDITIVE_GENERATOR_STATE::WORD_COUNT;
constexpr std::int32_t kModulus = ADDITIVE_GENERATOR_STATE::MODULUS;
// 2^30 - 1, so a bitwise AND with it reduces modulo 2^30.
constexpr std::uint32_t kMask = static_cast<std::uint32_t>(kModulus) - 1;

void check_word(std::int32_t value, int word) {
    if (value < 0 || value >= kModulus) {
        throw std::invalid_argument("additive generator: word " + std::to_string(word) + " is " +
                                    std::to_string(value) + ", expected 0 to 1073741823");
    }
}

using Series = std::array<std::uint32_t, kWords>;  // coefficients of x^0..x^15, mod 2^30

// a * b modulo x^16, coefficients modulo 2^30 (unsigned arithmetic wraps
// modulo 2^32, a multiple of 2^30, so masking at the end is exact).
Series multiply(const Series& a, const Series& b) {
    Series c{};
    for (int i = 0; i < kWords; ++i) {
        if (a[i] == 0) continue;
        // Only products with i + j < 16 are kept, which truncates the product modulo x^16.
        for (int j = 0; i + j < kWords; ++j) c[i + j] += a[i] * b[j];
    }
    for (auto& v : c) v &= kMask;
    return c;
}

}  // namespace

AdditiveGenerator::AdditiveGenerator(const ADDITIVE_GENERATOR_STATE& state) {
    for (int k = 0; k < kWords; ++k) check_word(state.words[k], k + 1);
    state_ = state;
}

double AdditiveGenerator::ADDITIVE_UNIFORM() {
    auto& w = state_.words;
    // Every word is below 2^30, so each sum stays below 2^31.
    for (int k = 1; k < kWords; ++k) {
        std::int32_t sum = w[k] + w[k - 1];
        // One subtraction is enough because both addends are below 2^30.
        if (sum >= kModulus) sum -= kModulus;
        w[k] = sum;
    }
    return static_cast<double>(w[kWords - 1]) * 9.313225746154785e-10;  // 2^-30
}

void AdditiveGenerator::set_seed(std::int32_t value) {
    check_word(value, 1);
    state_.words[0] = value;
}

void AdditiveGenerator::skip(std::uint64_t draws) {
    if (draws == 0) return;
    AdditiveJump(draws).apply(*this);
}

AdditiveJump::AdditiveJump(std::uint64_t draws) {
    // (1 - x)^-draws by repeated squaring of (1 - x)^-1 = 1 + x + x^2 + ...
    Series power{};
    power[0] = 1;
    Series base;
    // 1/(1 - x) truncated to sixteen terms has every coefficient equal to 1.
    base.fill(1);
    for (std::uint64_t n = draws; n != 0;) {
        if (n & 1) power = multiply(power, base);
        n >>= 1;
        // The loop stops before a squaring that would not be used. For draws = 5 (binary 101),
        // power takes base, then base^4, giving base^5.
        if (n == 0) break;
        base = multiply(base, base);
    }
    power_ = power;
}

void AdditiveJump::apply(AdditiveGenerator& generator) const {
    auto& words = generator.state_.words;
    Series w;
    // The words are below 2^30, so converting them to unsigned and back keeps their values. Word 1
    // stays unchanged, because the constant term of (1 - x)^-draws is 1.
    for (int k = 0; k < kWords; ++k) w[k] = static_cast<std::uint32_t>(words[k]);
    w = multiply(w, power_);
    for (int k = 0; k < kWords; ++k) words[k] = static_cast<std::int32_t>(w[k]);
}

}  // namespace vostik
