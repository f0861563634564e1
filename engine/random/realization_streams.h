#pragma once
// The random start of every realization, computed ahead so that realizations
// can run side by side and still draw exactly the numbers a one-by-one run
// draws.
//
// A realization consumes the two generators in a fixed pattern:
//   minimal standard generator: 2 draws per measurement (the Box-Muller error
//     of each perturbed value), the draws of REALIZATION_SEED (below), then
//     the path: a reseed with REALIZATION_SEED (state and remembered seed,
//     as MINSTD_SEED; a seed of 1 is a seed like any other) followed by
//     1 + N steps;
//   additive generator: word 1 := REALIZATION_SEED, then 1000 warm-up draws
//     and 1 draw per cell (2 per cell with a Y field).
// After the path, the minimal standard state depends only on the seed and
// N; the additive words are a linear function of the words before it. So
// one cheap pass in realization order, skipping both generators over each
// realization's path and cell draws, gives every realization its start.
//
// Realization seeds. No two realizations of a run get the same seed, so no
// two share a random path or measurement errors (the errors of a realization
// follow from the previous realization's seed):
//   - REALIZATION_SEED = MINSTD_INTEGER() + 1, from 1 to 32768. When that
//     seed was already taken by an earlier realization of the run, it is
//     drawn again (further MINSTD_INTEGER() steps) until an unused one
//     comes. The extra draws fall between the seed draw and the path's
//     reseed, so they change nothing after the path: up to its first
//     repeated draw, a run takes the seeds exactly as drawn.
//   - Once all 32768 seeds are taken (from realization 32769 of the run on),
//     realization r takes widened_seed(r, key), with no draw: a keyed
//     scramble of r onto the seeds above 32768 that no draw gives, 32769 to
//     MAX_REALIZATION_SEED, one seed per realization number. The key is the
//     minimal standard state the streams start from (the run seed in a
//     run). Consecutive realizations must not take seeds that a simple
//     relation ties: the state after a path is the seed times a constant
//     modulo 2^31 - 1, so seeds r and r + 1 would give the next
//     realizations' error draws a fixed step apart, and seeds s and 2s
//     paths whose sort keys double. The largest seed, MAX_REALIZATION_SEED,
//     is the largest first word the additive generator holds; a run holds at
//     most that many realizations.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/random/minstd.h"

namespace vostik {

// The seeds drawn from the minimal standard generator: 1 to 32768.
inline constexpr std::int32_t DRAWN_SEED_COUNT = 32768;
// The largest realization seed, and so the most realizations a run holds:
// 2^30 - 1, the largest first word of the additive generator.
inline constexpr std::int32_t MAX_REALIZATION_SEED = (std::int32_t{1} << 30) - 1;

// The seed of realization r past the drawn seeds (DRAWN_SEED_COUNT < r <=
// MAX_REALIZATION_SEED), under `key`: 32769 + pi(r - 32769), where pi is a
// permutation of 0 .. M - 1, M = MAX_REALIZATION_SEED - DRAWN_SEED_COUNT,
// chosen by the key. pi walks a keyed bijection of the 30-bit integers
// (rounds of a key addition, xor-shifts and odd multiplications, all modulo
// 2^30) from its argument until it lands below M. So no two realization
// numbers share a seed, for every key. Unsigned integer arithmetic only.
// Throws std::out_of_range for an r outside that range.
std::int32_t widened_seed(std::int64_t r, std::uint32_t key);

// Where one realization starts.
struct RealizationStart {
    // The realization's seed: 1 to 32768, or beyond realization 32768 the
    // widened seed of the realization's number (32769 to
    // MAX_REALIZATION_SEED).
    std::int32_t REALIZATION_SEED = 0;
    // The minimal standard generator just after the seed draws (as the
    // previous realization left it, when the seed took no draw): the path's
    // reseed with REALIZATION_SEED follows from here.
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
// It keeps which of the drawn seeds the run has taken.
class RealizationStreams {
public:
    // minstd: the generator as GENERATE_FIELDS finds it (seeded with the run
    // seed); additive: the words before the first realization (all 0 at the
    // start of a run). values and error_variances: NB_MEAS doubles each (not
    // read when NB_MEAS <= 0).
    RealizationStreams(const MinstdGenerator& minstd, const ADDITIVE_GENERATOR_STATE& additive,
                       std::int32_t NB_MEAS, std::int64_t N, std::int32_t Y_SCHEME,
                       const double* values, const double* error_variances, double DATA_MEAN);

    // Throws std::length_error past realization MAX_REALIZATION_SEED.
    RealizationStart next_start();

    // Both generators after every realization handed out so far.
    const MinstdGenerator& minstd() const { return minstd_; }
    const ADDITIVE_GENERATOR_STATE& additive() const { return additive_.state(); }

    // Realizations handed out so far.
    std::int64_t realizations() const { return realizations_; }
    // Seed draws that gave a seed an earlier realization had taken, and were
    // drawn again.
    std::int64_t redrawn_seeds() const { return redrawn_seeds_; }
    // Realizations that took a widened seed (those after the 32768th).
    std::int64_t widened_seeds() const {
        return realizations_ > DRAWN_SEED_COUNT ? realizations_ - DRAWN_SEED_COUNT : 0;
    }

private:
    // The next seed: drawn until unused, or the widened seed of the
    // realization's number.
    std::int32_t next_seed();

    MinstdGenerator minstd_;
    std::uint32_t widening_key_;  // the starting state, as the widened seeds' key
    AdditiveGenerator additive_;
    std::int32_t nb_meas_;
    std::int64_t n_;
    AdditiveJump realization_draws_;  // the additive draws of one realization
    std::vector<double> centred_;    // value - DATA_MEAN
    std::vector<double> deviation_;  // sqrt(error variance)
    std::bitset<DRAWN_SEED_COUNT> taken_;  // bit s - 1: seed s taken
    std::int64_t realizations_ = 0;
    std::int64_t redrawn_seeds_ = 0;
};


// The run-log line on the seeds of the realizations handed out, empty when
// every seed was taken as first drawn.
std::string realization_seed_note(const RealizationStreams& streams);

}  // namespace vostik
