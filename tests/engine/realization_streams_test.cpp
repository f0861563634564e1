#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/random/minstd.h"
#include "engine/random/realization_streams.h"

namespace {

using vostik::ADDITIVE_GENERATOR_STATE;
using vostik::AdditiveGenerator;
using vostik::MinstdGenerator;
using vostik::RealizationStart;
using vostik::RealizationStreams;

// What one realization finds when it starts, taken from a one-by-one run.
struct ObservedStart {
    std::int32_t seed;
    std::int32_t minstd_state, minstd_seed;
    std::int32_t after_path_state = 0, after_path_seed = 0;
    ADDITIVE_GENERATOR_STATE additive;
    std::vector<double> perturbed;
};

// Draws every number of K realizations in the order of a one-by-one run,
// step by step without any jump: the error draws, the seed, the additive
// seed and warm-up, the path reseed and one key per cell, then one additive
// draw per cell (two with a Y field).
std::vector<ObservedStart> one_by_one(std::int32_t input_seed, std::int32_t NB_MEAS,
                                      std::int64_t N, std::int32_t Y_SCHEME, std::int64_t K,
                                      const std::vector<double>& values,
                                      const std::vector<double>& variances, double mean,
                                      MinstdGenerator& minstd, AdditiveGenerator& additive) {
    const std::int32_t run_seed = minstd.MINSTD_INTEGER(input_seed);
    minstd.MINSTD_SEED(run_seed);
    std::vector<ObservedStart> seen;
    for (std::int64_t r = 0; r < K; ++r) {
        ObservedStart s;
        for (std::int32_t i = 0; i < NB_MEAS; ++i) {
            const double g = vostik::box_muller_normal(minstd);
            s.perturbed.push_back((values[i] - mean) + std::sqrt(variances[i]) * g);
        }
        s.seed = minstd.MINSTD_INTEGER() + 1;
        s.minstd_state = minstd.state();
        s.minstd_seed = minstd.remembered_seed();
        s.additive = additive.state();
        additive.set_seed(s.seed);
        for (int i = 0; i < 1000; ++i) (void)additive.ADDITIVE_UNIFORM();
        (void)minstd.MINSTD_UNIFORM(s.seed);
        for (std::int64_t c = 0; c < N; ++c) (void)minstd.MINSTD_UNIFORM(0);
        s.after_path_state = minstd.state();
        s.after_path_seed = minstd.remembered_seed();
        for (std::int64_t c = 0; c < N; ++c) {
            (void)additive.ADDITIVE_UNIFORM();
            if (Y_SCHEME > 0) (void)additive.ADDITIVE_UNIFORM();
        }
        seen.push_back(s);
    }
    return seen;
}

struct Case {
    const char* name;
    std::int32_t input_seed;
    std::int32_t NB_MEAS;
    std::int64_t N;
    std::int32_t Y_SCHEME;
    std::int64_t K;
};

void expect_same_streams(const Case& c) {
    SCOPED_TRACE(c.name);
    std::vector<double> values, variances;
    for (std::int32_t i = 0; i < c.NB_MEAS; ++i) {
        values.push_back(0.25 * i - 1.5);
        variances.push_back(0.01 * (i % 3));
    }
    double mean = 0.0;
    for (std::int32_t i = 0; i < c.NB_MEAS; ++i) mean += values[i] / c.NB_MEAS;

    MinstdGenerator ref_minstd;
    AdditiveGenerator ref_additive;
    const auto seen = one_by_one(c.input_seed, c.NB_MEAS, c.N, c.Y_SCHEME, c.K, values,
                                 variances, mean, ref_minstd, ref_additive);

    MinstdGenerator minstd;
    minstd.MINSTD_SEED(minstd.MINSTD_INTEGER(c.input_seed));
    RealizationStreams streams(minstd, ADDITIVE_GENERATOR_STATE{}, c.NB_MEAS, c.N, c.Y_SCHEME,
                               values.data(), variances.data(), mean);
    const std::vector<RealizationStart> starts = vostik::realization_starts(streams, c.K);
    ASSERT_EQ(starts.size(), seen.size());
    for (std::size_t r = 0; r < seen.size(); ++r) {
        SCOPED_TRACE("realization " + std::to_string(r + 1));
        EXPECT_EQ(starts[r].REALIZATION_SEED, seen[r].seed);
        EXPECT_EQ(starts[r].minstd.state(), seen[r].minstd_state);
        EXPECT_EQ(starts[r].minstd.remembered_seed(), seen[r].minstd_seed);
        EXPECT_EQ(starts[r].additive, seen[r].additive);
        EXPECT_EQ(starts[r].after_path.state(), seen[r].after_path_state);
        EXPECT_EQ(starts[r].after_path.remembered_seed(), seen[r].after_path_seed);
        ASSERT_EQ(starts[r].perturbed.size(), seen[r].perturbed.size());
        for (std::size_t i = 0; i < seen[r].perturbed.size(); ++i) {
            // Bit for bit (not-a-number never occurs with these variances).
            EXPECT_EQ(starts[r].perturbed[i], seen[r].perturbed[i]) << "measurement " << i + 1;
        }
    }
    // After the last realization both generators stand where the one-by-one
    // run left them.
    EXPECT_EQ(streams.minstd().state(), ref_minstd.state());
    EXPECT_EQ(streams.minstd().remembered_seed(), ref_minstd.remembered_seed());
    EXPECT_EQ(streams.additive(), ref_additive.state());
}

// The run seed whose first realization draws REALIZATION_SEED 1 (the seed
// draw returns 0 modulo 32768), so its path restarts from the remembered run
// seed instead of reseeding.
std::int32_t input_seed_with_first_seed_one() {
    for (std::int32_t s = 2;; ++s) {
        MinstdGenerator g;
        g.MINSTD_SEED(s);  // input seeds above 1 set the state, one step gives the run seed
        const std::int32_t run_seed = g.MINSTD_INTEGER(0);
        MinstdGenerator h;
        h.MINSTD_SEED(run_seed);
        if (h.MINSTD_INTEGER() == 0) return s;
    }
}

}  // namespace

TEST(RealizationStreams, ReproduceTheOneByOneDrawOrder) {
    const Case cases[] = {
        {"no measurements, G only", 12345, 0, 50, 0, 6},
        {"no measurements, with Y", 12345, 0, 50, 1, 6},
        {"three measurements, with Y", 40000, 3, 37, 2, 5},
        {"ten measurements, one cell", 0, 10, 1, 0, 4},
        {"negative NB_MEAS draws no errors", 1, -2, 20, 0, 3},
        {"run seed at the fixed point of the generator", 2147483647, 2, 9, 1, 3},
        {"a grid of 2000 cells", 86399, 1, 2000, 1, 3},
        {"no cells", 777, 2, 0, 0, 3},
        {"no realizations", 777, 2, 10, 0, 0},
    };
    for (const Case& c : cases) expect_same_streams(c);
}

// A REALIZATION_SEED of 1 does not reseed the path: the streams must follow
// the remembered seed exactly as a one-by-one run does.
TEST(RealizationStreams, SeedOneRestartsFromTheRememberedSeed) {
    const std::int32_t input_seed = input_seed_with_first_seed_one();
    MinstdGenerator g;
    g.MINSTD_SEED(g.MINSTD_INTEGER(input_seed));
    RealizationStreams streams(g, ADDITIVE_GENERATOR_STATE{}, 0, 25, 0, nullptr, nullptr, 0.0);
    ASSERT_EQ(streams.next_start().REALIZATION_SEED, 1);
    expect_same_streams({"first seed 1", input_seed, 0, 25, 0, 4});
    expect_same_streams({"first seed 1, with Y", input_seed, 0, 25, 1, 4});
}

TEST(RealizationStreams, AdditiveDrawsOfARealization) {
    EXPECT_EQ(vostik::additive_draws_of_realization(100, 0), 1100u);
    EXPECT_EQ(vostik::additive_draws_of_realization(100, 1), 1200u);
    EXPECT_EQ(vostik::additive_draws_of_realization(100, -1), 1100u);
    EXPECT_EQ(vostik::additive_draws_of_realization(0, 2), 1000u);
}
