#include "engine/random/realization_streams.h"

#include <cmath>
#include <stdexcept>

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
      additive_draws_(additive_draws_of_realization(N, Y_SCHEME)) {
    centred_.resize(static_cast<std::size_t>(nb_meas_));
    deviation_.resize(static_cast<std::size_t>(nb_meas_));
    for (std::int32_t i = 0; i < nb_meas_; ++i) {
        const auto u = static_cast<std::size_t>(i);
        centred_[u] = values[i] - DATA_MEAN;
        // A negative variance gives not-a-number, as the one-by-one run does.
        deviation_[u] = std::sqrt(error_variances[i]);
    }
}

RealizationStart RealizationStreams::next_start() {
    RealizationStart start;
    // The measurement errors, in table order.
    start.perturbed.resize(centred_.size());
    for (std::size_t i = 0; i < centred_.size(); ++i) {
        const double g = box_muller_normal(minstd_);
        start.perturbed[i] = centred_[i] + deviation_[i] * g;
    }
    // The seed.
    start.REALIZATION_SEED = minstd_.MINSTD_INTEGER() + 1;
    start.minstd = minstd_;
    start.additive = additive_.state();

    // Past the path: the reseed (a seed of 1 restarts from the remembered
    // seed), its discarded draw and one key per cell.
    (void)minstd_.MINSTD_UNIFORM(start.REALIZATION_SEED);
    minstd_.skip(static_cast<std::uint64_t>(n_));
    start.after_path = minstd_;
    // Past the additive draws: word 1 is the seed, then warm-up and cells.
    additive_.set_seed(start.REALIZATION_SEED);
    additive_.skip(additive_draws_);
    return start;
}

std::vector<RealizationStart> realization_starts(RealizationStreams& streams, std::int64_t K) {
    if (K < 0) throw std::invalid_argument("realization_starts: negative realization count");
    std::vector<RealizationStart> starts;
    starts.reserve(static_cast<std::size_t>(K));
    for (std::int64_t r = 0; r < K; ++r) starts.push_back(streams.next_start());
    return starts;
}

}  // namespace vostik
