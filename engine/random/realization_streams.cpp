#include "engine/random/realization_streams.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/random/minstd.h"

namespace vostik {

namespace {
constexpr std::uint64_t WARM_UP_DRAWS = 1000;

constexpr std::uint32_t LOW_30_BITS = (std::uint32_t{1} << 30) - 1;

// A bijection of the 30-bit integers chosen by `key`: three rounds, each a
// key addition, an xor-shift, an odd multiplication and another xor-shift,
// all modulo 2^30. Each step is invertible on 30 bits (an xor-shift right
// keeps the top bits and recovers the rest from them; an odd factor has an
// inverse modulo 2^30), so the whole is.
std::uint32_t scramble_30_bits(std::uint32_t x, std::uint32_t key) {
    // Odd factors with mixed bits; the round keys are the key's bits spread
    // by golden-ratio multiples.
    constexpr std::uint32_t FACTORS[3] = {0x2c1b3c6du, 0x297a2d39u, 0x1b873593u};
    for (std::uint32_t round = 0; round < 3; ++round) {
        const std::uint32_t round_key = (key ^ (round * 0x9e3779b9u)) * 0x85ebca6bu;
        x = (x + (round_key >> 2)) & LOW_30_BITS;
        x ^= x >> 15;
        x = (x * FACTORS[round]) & LOW_30_BITS;
        x ^= x >> 13;
    }
    return x;
}
}  // namespace

std::int32_t widened_seed(std::int64_t r, std::uint32_t key) {
    if (r <= DRAWN_SEED_COUNT || r > MAX_REALIZATION_SEED) {
        throw std::out_of_range("widened_seed: realization " + std::to_string(r) + " outside 32769 to " +
                                std::to_string(MAX_REALIZATION_SEED));
    }
    // Cycle-walking: the bijection applied until it lands in 0 .. M - 1. On
    // the cycle through an argument below M the next such value comes before
    // the cycle closes, so the walk ends and no two arguments meet.
    constexpr auto M = static_cast<std::uint32_t>(MAX_REALIZATION_SEED - DRAWN_SEED_COUNT);
    std::uint32_t x = static_cast<std::uint32_t>(r - (std::int64_t{DRAWN_SEED_COUNT} + 1));
    do x = scramble_30_bits(x, key);
    while (x >= M);
    return static_cast<std::int32_t>(x + (static_cast<std::uint32_t>(DRAWN_SEED_COUNT) + 1u));
}

std::uint64_t additive_draws_of_realization(std::int64_t N, std::int32_t Y_SCHEME) {
    const auto cells = static_cast<std::uint64_t>(N > 0 ? N : 0);
    return WARM_UP_DRAWS + (Y_SCHEME > 0 ? 2 * cells : cells);
}

RealizationStreams::RealizationStreams(const MinstdGenerator& minstd,
                                       const ADDITIVE_GENERATOR_STATE& additive,
                                       std::int32_t NB_MEAS, std::int64_t N,
                                       std::int32_t Y_SCHEME, const double* values,
                                       const double* error_variances, double DATA_MEAN)
    : minstd_(minstd),
      widening_key_(static_cast<std::uint32_t>(minstd.state())),
      additive_(additive),
      nb_meas_(NB_MEAS > 0 ? NB_MEAS : 0),
      n_(N > 0 ? N : 0),
      realization_draws_(additive_draws_of_realization(N, Y_SCHEME)) {
    centred_.resize(static_cast<std::size_t>(nb_meas_));
    deviation_.resize(static_cast<std::size_t>(nb_meas_));
    for (std::int32_t i = 0; i < nb_meas_; ++i) {
        const auto u = static_cast<std::size_t>(i);
        centred_[u] = values[i] - DATA_MEAN;
        // A negative variance gives not-a-number, as the one-by-one run does.
        deviation_[u] = std::sqrt(error_variances[i]);
    }
}

std::int32_t RealizationStreams::next_seed() {
    ++realizations_;
    if (realizations_ > DRAWN_SEED_COUNT) {
        // Every drawn seed is taken: the widened seed of the realization's
        // number, no draw.
        if (realizations_ > MAX_REALIZATION_SEED) {
            throw std::length_error("RealizationStreams: more realizations than realization seeds");
        }
        return widened_seed(realizations_, widening_key_);
    }
    std::int32_t seed = minstd_.MINSTD_INTEGER() + 1;
    while (taken_.test(static_cast<std::size_t>(seed - 1))) {
        // From any state but the generator's fixed point 2^31 - 1 the draws
        // run through every residue, so an untaken seed comes.
        if (minstd_.state() == 2147483647) {
            throw std::logic_error("RealizationStreams: the seed draws are stuck at one value");
        }
        ++redrawn_seeds_;
        seed = minstd_.MINSTD_INTEGER() + 1;
    }
    taken_.set(static_cast<std::size_t>(seed - 1));
    return seed;
}

RealizationStart RealizationStreams::next_start() {
    RealizationStart start;
    // The measurement errors, in table order.
    start.perturbed.resize(centred_.size());
    for (std::size_t i = 0; i < centred_.size(); ++i) {
        const double g = box_muller_normal(minstd_);
        start.perturbed[i] = centred_[i] + deviation_[i] * g;
    }
    start.REALIZATION_SEED = next_seed();
    start.minstd = minstd_;
    start.additive = additive_.state();

    // Past the path: the reseed, its discarded draw and one key per cell.
    minstd_.MINSTD_SEED(start.REALIZATION_SEED);
    minstd_.skip(1 + static_cast<std::uint64_t>(n_));
    start.after_path = minstd_;
    // Past the additive draws: word 1 is the seed, then warm-up and cells.
    additive_.set_seed(start.REALIZATION_SEED);
    realization_draws_.apply(additive_);
    return start;
}

std::string realization_seed_note(const RealizationStreams& streams) {
    const std::int64_t redrawn = streams.redrawn_seeds(), widened = streams.widened_seeds();
    if (redrawn == 0 && widened == 0) return {};
    std::string note = "     Realization seeds: ";
    if (redrawn > 0) {
        note += std::to_string(redrawn);
        note += redrawn == 1 ? " seed draw gave an earlier realization's seed and was drawn again"
                             : " seed draws gave an earlier realization's seed and were drawn again";
    }
    if (widened > 0) {
        if (redrawn > 0) note += "; ";
        const std::string first = std::to_string(std::int64_t{DRAWN_SEED_COUNT} + 1);
        const std::string last = std::to_string(streams.realizations());
        const std::string range = first + " to " + std::to_string(MAX_REALIZATION_SEED);
        note += "with all 32768 drawn seeds taken, ";
        note += widened == 1 ? "realization " + first + " took a seed from " + range +
                                   " scrambled from its number and the run seed"
                             : "realizations " + first + " to " + last + " took distinct seeds from " + range +
                                   " scrambled from their numbers and the run seed";
    }
    return note + ".";
}

}  // namespace vostik
