#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/random/minstd.h"
#include "engine/random/realization_streams.h"

namespace {

// The starts of K realizations in realization order.
std::vector<vostik::RealizationStart> realization_starts(vostik::RealizationStreams& streams, std::int64_t K) {
    std::vector<vostik::RealizationStart> starts;
    for (std::int64_t r = 0; r < K; ++r) starts.push_back(streams.next_start());
    return starts;
}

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

// How a one-by-one run takes its realization seeds.
enum class SeedRule {
    // Every seed as first drawn, and a seed of 1 restarting the path from the
    // remembered seed (the draw order without the rule against repeats).
    as_drawn,
    // No seed twice: a taken seed is drawn again, seed 1 reseeds like any
    // other, and past 32768 realizations realization r takes its widened
    // seed under the run seed.
    distinct,
};

struct Case {
    const char* name;
    std::int32_t input_seed;
    std::int32_t NB_MEAS;
    std::int64_t N;
    std::int32_t Y_SCHEME;
    std::int64_t K;
};

// A one-by-one run: its starts and where it leaves both generators.
struct OneByOne {
    std::vector<ObservedStart> starts;
    MinstdGenerator minstd;
    AdditiveGenerator additive;
};

// Measurement values, error variances and their mean for NB_MEAS rows.
struct Data {
    std::vector<double> values, variances;
    double mean = 0.0;
    explicit Data(std::int32_t NB_MEAS) {
        for (std::int32_t i = 0; i < NB_MEAS; ++i) {
            values.push_back(0.25 * i - 1.5);
            variances.push_back(0.01 * (i % 3));
        }
        for (std::int32_t i = 0; i < NB_MEAS; ++i) mean += values[i] / NB_MEAS;
    }
};

// Draws every number of K realizations in the order of a one-by-one run,
// step by step without any jump: the error draws, the seed, the additive
// seed and warm-up, the path reseed and one key per cell, then one additive
// draw per cell (two with a Y field).
OneByOne one_by_one(const Case& c, SeedRule rule) {
    const Data d(c.NB_MEAS);
    OneByOne run;
    MinstdGenerator& minstd = run.minstd;
    AdditiveGenerator& additive = run.additive;
    const std::int32_t run_seed = minstd.MINSTD_INTEGER(c.input_seed);
    minstd.MINSTD_SEED(run_seed);
    std::vector<bool> taken(32769, false);
    for (std::int64_t r = 1; r <= c.K; ++r) {
        ObservedStart s;
        for (std::int32_t i = 0; i < c.NB_MEAS; ++i) {
            const double g = vostik::box_muller_normal(minstd);
            s.perturbed.push_back((d.values[i] - d.mean) + std::sqrt(d.variances[i]) * g);
        }
        if (rule == SeedRule::distinct && r > 32768) {
            s.seed = vostik::widened_seed(r, static_cast<std::uint32_t>(run_seed));
        } else {
            s.seed = minstd.MINSTD_INTEGER() + 1;
            while (rule == SeedRule::distinct && taken[s.seed]) s.seed = minstd.MINSTD_INTEGER() + 1;
            taken[s.seed] = true;
        }
        s.minstd_state = minstd.state();
        s.minstd_seed = minstd.remembered_seed();
        s.additive = additive.state();
        additive.set_seed(s.seed);
        for (int i = 0; i < 1000; ++i) (void)additive.ADDITIVE_UNIFORM();
        if (rule == SeedRule::distinct) {
            minstd.MINSTD_SEED(s.seed);
            (void)minstd.MINSTD_UNIFORM(0);
        } else {
            (void)minstd.MINSTD_UNIFORM(s.seed);
        }
        for (std::int64_t cell = 0; cell < c.N; ++cell) (void)minstd.MINSTD_UNIFORM(0);
        s.after_path_state = minstd.state();
        s.after_path_seed = minstd.remembered_seed();
        for (std::int64_t cell = 0; cell < c.N; ++cell) {
            (void)additive.ADDITIVE_UNIFORM();
            if (c.Y_SCHEME > 0) (void)additive.ADDITIVE_UNIFORM();
        }
        run.starts.push_back(s);
    }
    return run;
}

// The streams of a case, seeded as ENGINE_MAIN seeds the run.
RealizationStreams streams_of(const Case& c, const Data& d) {
    MinstdGenerator minstd;
    minstd.MINSTD_SEED(minstd.MINSTD_INTEGER(c.input_seed));
    return RealizationStreams(minstd, ADDITIVE_GENERATOR_STATE{}, c.NB_MEAS, c.N, c.Y_SCHEME,
                              d.values.data(), d.variances.data(), d.mean);
}

// Whether a start is the one a one-by-one run observed, in every field.
::testing::AssertionResult same_start(const RealizationStart& got, const ObservedStart& want) {
    if (got.REALIZATION_SEED != want.seed)
        return ::testing::AssertionFailure() << "seed " << got.REALIZATION_SEED << ", want " << want.seed;
    if (got.minstd.state() != want.minstd_state || got.minstd.remembered_seed() != want.minstd_seed)
        return ::testing::AssertionFailure() << "minimal standard generator before the path";
    if (got.additive != want.additive) return ::testing::AssertionFailure() << "additive words";
    if (got.after_path.state() != want.after_path_state ||
        got.after_path.remembered_seed() != want.after_path_seed)
        return ::testing::AssertionFailure() << "minimal standard generator after the path";
    // Bit for bit (not-a-number never occurs with these variances).
    if (got.perturbed != want.perturbed) return ::testing::AssertionFailure() << "perturbed values";
    return ::testing::AssertionSuccess();
}

void expect_same_streams(const Case& c) {
    SCOPED_TRACE(c.name);
    const OneByOne ref = one_by_one(c, SeedRule::distinct);
    const Data d(c.NB_MEAS);
    RealizationStreams streams = streams_of(c, d);
    const std::vector<RealizationStart> starts = realization_starts(streams, c.K);
    ASSERT_EQ(starts.size(), ref.starts.size());
    for (std::size_t r = 0; r < starts.size(); ++r)
        ASSERT_TRUE(same_start(starts[r], ref.starts[r])) << "realization " << r + 1;
    // After the last realization both generators stand where the one-by-one
    // run left them.
    EXPECT_EQ(streams.minstd().state(), ref.minstd.state());
    EXPECT_EQ(streams.minstd().remembered_seed(), ref.minstd.remembered_seed());
    EXPECT_EQ(streams.additive(), ref.additive.state());
}

// The run seed whose first realization draws REALIZATION_SEED 1 (the seed
// draw returns 0 modulo 32768).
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
        // Seeds drawn again from realization 113 on.
        {"repeated draws, ten measurements", 31, 10, 1800, 0, 300},
        // Seed 1 in realization 8.
        {"seed 1, five measurements", 5255, 5, 900, 1, 12},
        // Every drawn seed taken, then realizations 32769 and 32770.
        {"past the drawn seeds", 4242, 0, 0, 0, 32770},
    };
    for (const Case& c : cases) expect_same_streams(c);
}

// The seeds of a run are the seeds as drawn up to the first draw that
// repeats an earlier realization's seed (or gives seed 1, which restarted
// the path from the remembered seed): from that realization on the run goes
// its own way, its measurement errors still those drawn before the seed.
TEST(RealizationStreams, SeedsAsDrawnUpToTheFirstRepeat) {
    struct Expect {
        Case c;
        std::int64_t first_change;  // 0: every start as drawn
    };
    const Expect expects[] = {
        // The bundled example.
        {{"example", 31415, 2, 2500, 1, 20}, 0},
        // 621 realizations before the draws repeat a seed.
        {{"ten measurements, no repeat", 2825, 10, 1800, 0, 621}, 0},
        // Drawn seed 1059 of realization 113 repeats realization 86's: the
        // draws then cycle through 27 seeds.
        {{"ten measurements, cycle of 27", 31, 10, 1800, 0, 1000}, 113},
        // Drawn seed 10596 of realization 383 repeats realization 375's.
        {{"no measurements, 1000 realizations", 31415, 0, 2500, 0, 1000}, 383},
        // Realization 8 draws seed 1: its path restarted from realization
        // 7's seed, and every later draw gave seed 1 again.
        {{"seed 1 trap", 5255, 5, 900, 0, 9}, 8},
    };
    for (const Expect& e : expects) {
        const Case& c = e.c;
        SCOPED_TRACE(c.name);
        const OneByOne drawn = one_by_one(c, SeedRule::as_drawn);
        const Data d(c.NB_MEAS);
        RealizationStreams streams = streams_of(c, d);
        const std::vector<RealizationStart> starts = realization_starts(streams, c.K);
        std::int64_t first_change = 0;
        for (std::size_t r = 0; r < starts.size() && first_change == 0; ++r)
            if (!same_start(starts[r], drawn.starts[r])) first_change = static_cast<std::int64_t>(r) + 1;
        EXPECT_EQ(first_change, e.first_change);
        if (first_change > 0) {
            const auto r = static_cast<std::size_t>(first_change - 1);
            EXPECT_EQ(starts[r].perturbed, drawn.starts[r].perturbed);
            EXPECT_EQ(starts[r].additive, drawn.starts[r].additive);
            if (drawn.starts[r].seed == 1) {
                EXPECT_EQ(starts[r].REALIZATION_SEED, 1);
                EXPECT_NE(starts[r].after_path.state(), drawn.starts[r].after_path_state);
            } else {
                EXPECT_NE(starts[r].REALIZATION_SEED, drawn.starts[r].seed);
                EXPECT_GT(streams.redrawn_seeds(), 0);
            }
        } else {
            EXPECT_EQ(streams.redrawn_seeds(), 0);
            EXPECT_EQ(vostik::realization_seed_note(streams), "");
        }
        std::vector<std::int32_t> seeds;
        for (const RealizationStart& s : starts) seeds.push_back(s.REALIZATION_SEED);
        std::sort(seeds.begin(), seeds.end());
        EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "a seed taken twice";
    }
}

// The run of the seed 1 trap: its first eight seeds as drawn, seed 1 a seed
// like any other (state and remembered seed 1, then the path), and a ninth
// seed of its own.
TEST(RealizationStreams, SeedOneIsAPlainSeed) {
    const Data d(5);
    RealizationStreams streams = streams_of({"seed 1 trap", 5255, 5, 900, 0, 9}, d);
    const std::vector<RealizationStart> starts = realization_starts(streams, 9);
    const std::int32_t drawn[] = {28426, 20248, 13754, 22309, 1447, 15558, 28390, 1};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(starts[r].REALIZATION_SEED, drawn[r]) << "realization " << r + 1;
    MinstdGenerator one;
    one.MINSTD_SEED(1);
    one.skip(1 + 900);
    EXPECT_EQ(starts[7].after_path.state(), one.state());
    EXPECT_EQ(starts[7].after_path.remembered_seed(), 1);
    EXPECT_NE(starts[8].REALIZATION_SEED, 1);
    EXPECT_NE(starts[8].perturbed, starts[7].perturbed);

    // Seed 1 in the first realization: not a restart from the run seed.
    const std::int32_t input_seed = input_seed_with_first_seed_one();
    MinstdGenerator g;
    g.MINSTD_SEED(g.MINSTD_INTEGER(input_seed));
    RealizationStreams first(g, ADDITIVE_GENERATOR_STATE{}, 0, 25, 0, nullptr, nullptr, 0.0);
    const RealizationStart s = first.next_start();
    ASSERT_EQ(s.REALIZATION_SEED, 1);
    one.MINSTD_SEED(1);
    one.skip(1 + 25);
    EXPECT_EQ(s.after_path.state(), one.state());
    expect_same_streams({"first seed 1", input_seed, 0, 25, 0, 4});
    expect_same_streams({"first seed 1, with Y", input_seed, 0, 25, 1, 4});
}

// No seed twice in runs longer than the drawn seeds go: the first 32768
// realizations take every drawn seed once, realization r > 32768 its widened
// seed under the run seed.
TEST(RealizationStreams, DistinctSeedsPastTheDrawnRange) {
    const Case cases[] = {
        {"one cell", 12345, 0, 1, 0, 40000},
        {"two measurements, with Y", 777, 2, 3, 1, 33000},
        {"run seed at the fixed point of the generator", 2147483647, 1, 7, 0, 32769},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Data d(c.NB_MEAS);
        RealizationStreams streams = streams_of(c, d);
        const auto key = static_cast<std::uint32_t>(streams.minstd().state());  // the run seed
        std::vector<std::int32_t> seeds;
        for (std::int64_t r = 1; r <= c.K; ++r) {
            const std::int32_t seed = streams.next_start().REALIZATION_SEED;
            if (r > 32768) {
                ASSERT_EQ(seed, vostik::widened_seed(r, key)) << "realization " << r;
            }
            seeds.push_back(seed);
        }
        std::sort(seeds.begin(), seeds.end());
        for (std::int32_t s = 1; s <= 32768; ++s) ASSERT_EQ(seeds[static_cast<std::size_t>(s - 1)], s);
        EXPECT_GT(seeds.back(), 32768);
        EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "a seed taken twice";
        EXPECT_EQ(streams.realizations(), c.K);
        EXPECT_EQ(streams.widened_seeds(), c.K - 32768);
        EXPECT_GT(streams.redrawn_seeds(), 0);
        const std::string last = std::to_string(c.K);
        EXPECT_EQ(vostik::realization_seed_note(streams),
                  "     Realization seeds: " + std::to_string(streams.redrawn_seeds()) +
                      " seed draws gave an earlier realization's seed and were drawn again; with all 32768 "
                      "drawn seeds taken, " +
                      (c.K == 32769 ? std::string("realization 32769 took a seed from 32769 to 1073741823 "
                                                  "scrambled from its number and the run seed")
                                    : "realizations 32769 to " + last +
                                          " took distinct seeds from 32769 to 1073741823 scrambled from their "
                                          "numbers and the run seed") +
                      ".");
    }
}

// The widened seeds under a few keys, as an independent rendering of the
// rule computes them (Python's unbounded integers, masked to 30 bits): three
// rounds of a key addition, an xor-shift by 15, an odd multiplication and an
// xor-shift by 13, walked until below 2^30 - 1 - 32768, then 32769 added.
// Realization 44369 under key 48271 takes two steps of the walk.
TEST(WidenedSeed, ValuesOfTheRule) {
    struct Value {
        std::int64_t r;
        std::uint32_t key;
        std::int32_t seed;
    };
    const Value values[] = {
        {32769, 0, 391719031},          {32770, 0, 571907008},          {40000, 0, 448990525},
        {1073741823, 0, 24552967},      {32769, 48271, 629794106},      {32770, 48271, 898424179},
        {40000, 48271, 860077599},      {1073741823, 48271, 55701343},  {44369, 48271, 617548721},
        {32769, 2147483647, 787110733}, {40000, 4294967295u, 915617907}, {40000, 5, 60967708},
    };
    for (const Value& v : values) {
        EXPECT_EQ(vostik::widened_seed(v.r, v.key), v.seed) << "realization " << v.r << ", key " << v.key;
    }
    EXPECT_THROW((void)vostik::widened_seed(32768, 0), std::out_of_range);
    EXPECT_THROW((void)vostik::widened_seed(1073741824, 0), std::out_of_range);
}

// Distinct seeds in 32769 .. 2^30 - 1 for the first and the last million
// realization numbers, under two keys; the keys give different seeds.
TEST(WidenedSeed, DistinctSeedsInTheirRange) {
    const std::int64_t stretch = 1 << 20;
    for (const std::uint32_t key : {48271u, 2147483647u}) {
        std::vector<std::int32_t> seeds;
        for (std::int64_t r = 32769; r < 32769 + stretch; ++r) seeds.push_back(vostik::widened_seed(r, key));
        for (std::int64_t r = vostik::MAX_REALIZATION_SEED - stretch + 1; r <= vostik::MAX_REALIZATION_SEED; ++r)
            seeds.push_back(vostik::widened_seed(r, key));
        std::sort(seeds.begin(), seeds.end());
        EXPECT_GT(seeds.front(), 32768) << "key " << key;
        EXPECT_LE(seeds.back(), vostik::MAX_REALIZATION_SEED) << "key " << key;
        EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "key " << key;
    }
    int same = 0;
    for (std::int64_t r = 32769; r < 32769 + 1000; ++r) same += vostik::widened_seed(r, 48271) == vostik::widened_seed(r, 5);
    EXPECT_EQ(same, 0);
}

// Seeds s and 2s (or 3s) give paths whose sort keys are multiples of one
// another, alike on small grids. A run of 200000 realizations takes among
// its drawn seeds 1 .. 32768 the 16384 pairs (s, 2s) and 10922 pairs (s, 3s)
// every such run takes; past them, seeds spread at random over 32769 ..
// 2^30 - 1 make about 16 pairs (s, 2s) and 12 pairs (s, 3s) more (where
// realization r took the seed r, 83616 and 55744).
TEST(WidenedSeed, FewSeedPairsOfDoubleOrTripleSeeds) {
    const std::int64_t K = 200000;
    for (const std::int32_t input_seed : {5, 31415}) {
        SCOPED_TRACE("input seed " + std::to_string(input_seed));
        const Data d(0);
        RealizationStreams streams = streams_of({"pairs", input_seed, 0, 1, 0, K}, d);
        std::vector<std::int64_t> seeds;
        for (std::int64_t r = 1; r <= K; ++r) seeds.push_back(streams.next_start().REALIZATION_SEED);
        std::sort(seeds.begin(), seeds.end());
        for (const std::int64_t f : {2, 3}) {
            std::int64_t drawn = 0, widened = 0;
            for (const std::int64_t s : seeds) {
                if (!std::binary_search(seeds.begin(), seeds.end(), f * s)) continue;
                (f * s <= 32768 ? drawn : widened) += 1;
            }
            EXPECT_EQ(drawn, 32768 / f) << "factor " << f;
            EXPECT_LT(widened, 50) << "factor " << f;
        }
    }
}

// The measured cell of a realization holds its perturbed datum, whose error
// comes from the two draws after the previous realization's path: past the
// 32768th realization, on 24 grid sizes (the cells a path takes draws for),
// one datum with error variance 0.5, the errors of realizations 32769 to
// 40000 are uncorrelated at lags 1 to 3 (within 4 standard errors,
// 1/sqrt(7232) each), and the mean of two consecutive realizations has half
// their variance (within 10 %). Where realization r took the seed r, lag 1
// reached 0.97 and the pair means twice the variance.
TEST(WidenedSeed, IndependentErrorsPastTheDrawnSeeds) {
    const std::int64_t K = 40000, first = 32769;
    const double value = 1.0, variance = 0.5;
    for (const std::int64_t N : {1, 2, 3, 7, 20, 50, 64, 99, 120, 144, 200, 255, 256, 280, 300, 399, 400, 512,
                                 625, 1000, 1024, 2500, 4096, 10000}) {
        SCOPED_TRACE("cells " + std::to_string(N));
        MinstdGenerator minstd;
        minstd.MINSTD_SEED(minstd.MINSTD_INTEGER(5));
        RealizationStreams streams(minstd, ADDITIVE_GENERATOR_STATE{}, 1, N, 0, &value, &variance, value);
        std::vector<double> e;
        for (std::int64_t r = 1; r <= K; ++r) {
            const RealizationStart start = streams.next_start();
            if (r >= first) e.push_back(start.perturbed[0]);
        }
        const double n = static_cast<double>(e.size());
        double mean = 0;
        for (const double x : e) mean += x / n;
        double ss = 0;
        for (const double x : e) ss += (x - mean) * (x - mean);
        for (std::size_t lag = 1; lag <= 3; ++lag) {
            double c = 0;
            for (std::size_t i = 0; i + lag < e.size(); ++i) c += (e[i] - mean) * (e[i + lag] - mean);
            EXPECT_NEAR(c / ss, 0.0, 4.0 / std::sqrt(n)) << "lag " << lag;
        }
        double pairs = 0, pp = 0;
        for (std::size_t i = 0; i + 1 < e.size(); i += 2) {
            const double m = (e[i] + e[i + 1]) / 2 - mean;
            pp += m * m, pairs += 1;
        }
        EXPECT_NEAR((pp / pairs) / (ss / n / 2), 1.0, 0.10);
    }
}

// The largest seed is the largest first word the additive generator holds.
TEST(RealizationStreams, LargestSeedFitsTheAdditiveGenerator) {
    EXPECT_EQ(vostik::MAX_REALIZATION_SEED, 1073741823);
    AdditiveGenerator additive;
    EXPECT_NO_THROW(additive.set_seed(vostik::MAX_REALIZATION_SEED));
    EXPECT_ANY_THROW(additive.set_seed(vostik::MAX_REALIZATION_SEED + 1));
}

TEST(RealizationStreams, AdditiveDrawsOfARealization) {
    EXPECT_EQ(vostik::additive_draws_of_realization(100, 0), 1100u);
    EXPECT_EQ(vostik::additive_draws_of_realization(100, 1), 1200u);
    EXPECT_EQ(vostik::additive_draws_of_realization(100, -1), 1100u);
    EXPECT_EQ(vostik::additive_draws_of_realization(0, 2), 1000u);
}
