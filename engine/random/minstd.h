#pragma once
// The minimal standard generator: the Lehmer generator of Park and Miller with
// multiplier 48271 and modulus 2^31 - 1, stepped by Schrage's method in 32-bit
// signed arithmetic. State and remembered seed start at 1. Each object is an
// independent stream, so realizations can run side by side. The normal
// number of a measurement error is made from two of its draws.
#include <cstdint>

namespace vostik {

class MinstdGenerator {
public:
    // Flag 0: step on; flag 1: restart from the remembered seed; any other
    // flag: remembered seed and state become the flag. Then one step; the new
    // state divided by 2^31 - 1, in (0, 1].
    double MINSTD_UNIFORM(std::int32_t flag);
    // As MINSTD_UNIFORM, but returns the new state (1 to 2^31 - 1).
    std::int32_t MINSTD_INTEGER(std::int32_t flag);
    // One step; the new state modulo 32768 (0 to 32767).
    std::int32_t MINSTD_INTEGER();
    // State and remembered seed both become value.
    void MINSTD_SEED(std::int32_t value);
    // Advances the state as `steps` calls of MINSTD_NEXT would (the
    // remembered seed stays), in O(log steps) operations: after the first
    // step the state is in 1 .. 2^31 - 1 and each further step multiplies
    // it by 48271 modulo 2^31 - 1.
    void skip(std::uint64_t steps);

    std::int32_t state() const { return state_; }
    std::int32_t remembered_seed() const { return seed_; }

    // One Schrage step of the state (a state of 0 is taken as -1).
    static std::int32_t MINSTD_NEXT(std::int32_t s);

private:
    void apply_flag(std::int32_t flag);
    std::int32_t state_ = 1;
    std::int32_t seed_ = 1;
};

// The standard normal number of a measurement error: the cosine branch of
// the Box-Muller transform of two uniform draws, u1 = MINSTD_UNIFORM(0), then
// u2 = MINSTD_UNIFORM(0); sqrt(0 - (ln u1 + ln u1)) * cos(2 pi u2) in double
// precision. Each call takes exactly two draws; the sine branch is not used.
// The caller multiplies the result by the standard deviation of the error.
double box_muller_normal(MinstdGenerator& generator);

}  // namespace vostik
