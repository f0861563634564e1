#pragma once
// The additive congruential generator ACORN of order 15 with modulus 2^30:
// sixteen words w1..w16, word 1 the seed. One draw adds each word to the one
// after it (w2 += w1, w3 += w2, ..., w16 += w15, each sum reduced below 2^30)
// and returns w16 * 2^-30 in [0, 1). Word 1 is never changed by a draw; the
// words 2 to 16 carry on from draw to draw and from realization to
// realization. Each object is an independent stream.
//
// A draw maps the words linearly modulo 2^30: with the words read as the
// coefficients of W(x) = w1 + w2 x + ... + w16 x^15, one draw multiplies W by
// 1/(1 - x) modulo x^16 (and the coefficients modulo 2^30). So n draws
// multiply by (1 - x)^-n, whose coefficient of x^d is C(n + d - 1, d); this
// lets skip() jump a stream ahead without drawing.
#include <array>
#include <cstdint>

namespace vostik {

// The sixteen words of the additive generator; words[0] is w1 (the seed),
// words[15] is w16 (the word a draw returns). Every word lies in [0, 2^30).
struct ADDITIVE_GENERATOR_STATE {
    static constexpr int WORD_COUNT = 16;
    static constexpr std::int32_t MODULUS = std::int32_t{1} << 30;
    std::array<std::int32_t, WORD_COUNT> words{};  // all 0 at the start of a run

    friend bool operator==(const ADDITIVE_GENERATOR_STATE&, const ADDITIVE_GENERATOR_STATE&) = default;
};

class AdditiveGenerator {
public:
    // All sixteen words 0.
    AdditiveGenerator() = default;
    // Starts from the given words; throws std::invalid_argument when a word
    // lies outside [0, 2^30).
    explicit AdditiveGenerator(const ADDITIVE_GENERATOR_STATE& state);

    // One draw: the updated w16 times 2^-30, exactly 0 when w16 is 0.
    double ADDITIVE_UNIFORM();

    // Word 1 (the seed) becomes value; the other words stay. Throws
    // std::invalid_argument when value lies outside [0, 2^30).
    void set_seed(std::int32_t value);

    // Advances the words as `draws` calls of ADDITIVE_UNIFORM would, in
    // O(16^2 log draws) operations.
    void skip(std::uint64_t draws);

    const ADDITIVE_GENERATOR_STATE& state() const { return state_; }

private:
    friend class AdditiveJump;
    ADDITIVE_GENERATOR_STATE state_;
};

// A fixed number of draws taken at once, for a count that is skipped again
// and again (the warm-up of every realization): the series (1 - x)^-draws is
// formed once, and each jump is one product of two series of sixteen terms.
// A jump leaves the words exactly where that many draws would.
class AdditiveJump {
public:
    explicit AdditiveJump(std::uint64_t draws);
    void apply(AdditiveGenerator& generator) const;

private:
    std::array<std::uint32_t, ADDITIVE_GENERATOR_STATE::WORD_COUNT> power_{};
};

}  // namespace vostik
