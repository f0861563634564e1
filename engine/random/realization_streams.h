#pragma once
// The random start of every realization, computed ahead so that realizations
// can run side by side and still draw exactly the numbers a one-by-one run
// draws.
//
// A realization consumes the two generators in a fixed pattern:
//   minimal standard generator: 2 draws per measurement (the Box-Muller error
//     of each perturbed value), 1 draw for REALIZATION_SEED, then the path:
//     a reseed with REALIZATION_SEED (a seed of 1 restarts from the
//     remembered seed instead) followed by 1 + N steps;
//   additive generator: word 1 := REALIZATION_SEED, then 1000 warm-up draws
//     and 1 draw per cell (2 per cell with a Y field).
// After the path, the minimal standard state depends only on the start of
// the path and N; the additive words are a linear function of the words
// before it. So one cheap pass in realization order, skipping both
// generators over each realization's path and cell draws, gives every
// realization its start.
#include <cstdint>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/random/minstd.h"

namespace vostik {

// Where one realization starts.
struct RealizationStart {
    // The realization's seed, 1 to 32768.
    std::int32_t REALIZATION_SEED = 0;
    // The minimal standard generator just after the seed draw: the path's
    // reseed (MINSTD_UNIFORM(REALIZATION_SEED)) follows from here.
    MinstdGenerator minstd;
    // The additive words as the previous realization left them, before word
    // 1 is set to REALIZATION_SEED.
    ADDITIVE_GENERATOR_STATE additive;
    // The minimal standard generator after the realization's path: where the
    // next realization's draws begin.
    MinstdGenerator after_path;
    // The perturbed, centred measurement values, NB_MEAS of them (none when
    // NB_MEAS <= 0): (value - DATA_MEAN) + sqrt(error variance) * g in double
    // precision, the difference first.
    std::vector<double> perturbed;
};

// The additive draws one realization takes: 1000 warm-up draws and one per
// cell, or two per cell when Y_SCHEME > 0.
std::uint64_t additive_draws_of_realization(std::int64_t N, std::int32_t Y_SCHEME);

// The sequential pass. Each next_start() gives the start of the next
// realization and moves both streams past it, as if it had been simulated.
class RealizationStreams {
public:
    // minstd: the generator as GENERATE_FIELDS finds it (seeded with the run
    // seed); additive: the words before the first realization (all 0 at the
    // start of a run). values and error_variances: NB_MEAS doubles each (not
    // read when NB_MEAS <= 0).
    RealizationStreams(const MinstdGenerator& minstd, const ADDITIVE_GENERATOR_STATE& additive,
                       std::int32_t NB_MEAS, std::int64_t N, std::int32_t Y_SCHEME,
                       const double* values, const double* error_variances, double DATA_MEAN);

    RealizationStart next_start();

    // Both generators after every realization handed out so far.
    const MinstdGenerator& minstd() const { return minstd_; }
    const ADDITIVE_GENERATOR_STATE& additive() const { return additive_.state(); }

private:
    MinstdGenerator minstd_;
    AdditiveGenerator additive_;
    std::int32_t nb_meas_;
    std::int64_t n_;
    std::uint64_t additive_draws_;
    std::vector<double> centred_;    // value - DATA_MEAN
    std::vector<double> deviation_;  // sqrt(error variance)
};

// The starts of K realizations in realization order.
std::vector<RealizationStart> realization_starts(RealizationStreams& streams, std::int64_t K);

}  // namespace vostik
