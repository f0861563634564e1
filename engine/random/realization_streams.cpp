#include "engine/random/realization_streams.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/random/minstd.h"

namespace vostik {

namespace {
constexpr std::uint64_t WARM_UP_DRAWS = 1000;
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
        // Every drawn seed is taken: the realization's own number, no draw.
        if (realizations_ > MAX_REALIZATION_SEED) {
            throw std::length_error("RealizationStreams: more realizations than realization seeds");
        }
        return static_cast<std::int32_t>(realizations_);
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
        note += "with all 32768 drawn seeds taken, ";
        note += widened == 1 ? "realization " + first + " took the seed " + first
                             : "realizations " + first + " to " + last + " took the seeds " + first + " to " + last;
    }
    return note + ".";
}

}  // namespace vostik
