/*
 * Tests the ensemble statistics kernel through a helper that allocates the requested arrays,
 * accumulates sums over K realizations, then applies the corrections. Realizations are stored one
 * after another, so cell i of realization r sits at index (r-1)N + i-1. The tests check exact
 * results on a tiny ensemble and bit-for-bit agreement with a term-by-term transcription. They
 * also cover K = 1 and K = 0, which arrays each option set creates, and the packed upper-triangle
 * index arithmetic up to the largest 32-bit cell counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/outputs/field_statistics.h"
#include "engine/memory_available.h"

using namespace vostik;

namespace {

// The calls run in this order: allocation sized by statistics_needed, then the sums over all k
// realizations, then the corrections that take k.
FIELD_STATISTICS compute(const std::vector<double>& fields, std::int32_t n, std::int32_t k,
                         const std::array<std::int32_t, 4>& options) {
    FIELD_STATISTICS s;
    ALLOCATE_FIELD_STATISTICS(statistics_needed(options), n, s);
    FIELD_SUMS(fields.data(), n, k, s);
    FIELD_CORRECTIONS(k, s);
    return s;
}

// Compares object representations rather than values, so it separates 0.0 from -0.0 and, unlike
// ==, reports two NaNs with identical bits as equal; used where the tests demand identical
// rounding, not closeness.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// N = 2, K = 3: G(1,.) = 1, 2, 3 and G(2,.) = 2, 4, 6.
TEST(FieldStatistics, SmallEnsemble) {
    // Worked values: cell 1 has mean (1+2+3)/3 = 2 and variance (1+0+1)/2 = 1; cell 2 has mean 4
    // and variance (4+0+4)/2 = 4; c(1,2) = ((-1)(-2) + 0 + (1)(2))/2 = 2.
    const std::vector<double> g = {1, 2, 2, 4, 3, 6};  // column k holds realization k
    const FIELD_STATISTICS s = compute(g, 2, 3, {1, 1, 1, 1});
    ASSERT_EQ(s.FIELD_MEAN.size(), 2u);
    ASSERT_EQ(s.FIELD_COVARIANCE.size(), 3u);
    ASSERT_EQ(s.FIELD_VARIANCE.size(), 2u);
    EXPECT_DOUBLE_EQ(s.FIELD_MEAN[0], 2.0);
    EXPECT_DOUBLE_EQ(s.FIELD_MEAN[1], 4.0);
    EXPECT_DOUBLE_EQ(s.FIELD_VARIANCE[0], 1.0);
    EXPECT_DOUBLE_EQ(s.FIELD_VARIANCE[1], 4.0);
    // packed order (1,1), (1,2), (2,2); c(1,2) at position 2
    EXPECT_EQ(PACKED_POSITION(1, 2), 2);
    EXPECT_DOUBLE_EQ(s.FIELD_COVARIANCE[0], 1.0);
    EXPECT_DOUBLE_EQ(s.FIELD_COVARIANCE[1], 2.0);
    EXPECT_DOUBLE_EQ(s.FIELD_COVARIANCE[2], 4.0);
}

// The stated order of operations, term by term, against a direct
// transcription; 700 cells make the covariance pass split into blocks shared
// among threads.
TEST(FieldStatistics, FollowsStatedOrderOfOperations) {
    for (const std::int32_t n : {7, 700}) {
        const std::int32_t k = 5;
        std::mt19937_64 rng(11);
        std::normal_distribution<double> nd(3.0, 2.0);
        std::vector<double> g(static_cast<std::size_t>(n) * k);
        for (double& x : g) x = nd(rng);
        const FIELD_STATISTICS s = compute(g, n, k, {1, 1, 1, 0});

        // d = K - 1 is the sample divisor. The transcription divides each term by its divisor as
        // it is added, not the finished sum, and subtracts the mean term only after all sums; bit
        // equality holds only if the kernel rounds in exactly this order and grouping.
        const double kd = k, d = k - 1.0;
        std::vector<double> mean(n, 0.0), var(n, 0.0), cov(PACKED_LENGTH(n), 0.0);
        auto G = [&](int i, int r) { return g[(r - 1) * n + (i - 1)]; };
        for (int r = 1; r <= k; ++r)
            for (int i = 1; i <= n; ++i) mean[i - 1] = mean[i - 1] + G(i, r) / kd;
        for (int r = 1; r <= k; ++r)
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= j; ++i) {
                    double& c = cov[PACKED_POSITION(i, j) - 1];
                    c = c + (G(i, r) * G(j, r)) / d;
                }
        for (int r = 1; r <= k; ++r)
            for (int i = 1; i <= n; ++i) var[i - 1] = var[i - 1] + (G(i, r) * G(i, r)) / d;
        // Sum-of-squares form: var = sum of G²/d minus (K·m)·m/d; with K = 5 each square enters as
        // G²/4.
        for (int i = 1; i <= n; ++i) var[i - 1] = var[i - 1] - ((kd * mean[i - 1]) * mean[i - 1]) / d;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= j; ++i) {
                double& c = cov[PACKED_POSITION(i, j) - 1];
                c = c - ((kd * mean[j - 1]) * mean[i - 1]) / d;
            }

        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(same_bits(s.FIELD_MEAN[i], mean[i])) << i;
            EXPECT_TRUE(same_bits(s.FIELD_VARIANCE[i], var[i])) << i;
        }
        for (std::size_t p = 0; p < cov.size(); ++p) EXPECT_TRUE(same_bits(s.FIELD_COVARIANCE[p], cov[p])) << p;
        // the diagonal of the covariance is the variance, bit for bit
        for (int j = 1; j <= n; ++j)
            EXPECT_TRUE(same_bits(s.FIELD_COVARIANCE[PACKED_POSITION(j, j) - 1], s.FIELD_VARIANCE[j - 1])) << j;
    }
}

// With K = 1 the divisor K - 1 is zero; the test expects the mean to equal the single value
// exactly and every variance and covariance entry to be NaN.
TEST(FieldStatistics, OneRealizationGivesNotANumber) {
    const std::vector<double> g = {1.5, -2.0, 7.25};
    const FIELD_STATISTICS s = compute(g, 3, 1, {1, 1, 1, 0});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.FIELD_MEAN[i], g[i]);
        EXPECT_TRUE(std::isnan(s.FIELD_VARIANCE[i]));
    }
    for (double c : s.FIELD_COVARIANCE) EXPECT_TRUE(std::isnan(c));
}

// With K = 0 and no data the arrays still take their full sizes, 10 = 4·5/2 packed entries for N =
// 4, and every entry is expected to be zero.
TEST(FieldStatistics, NoRealizationGivesZeros) {
    const FIELD_STATISTICS s = compute({}, 4, 0, {1, 1, 1, 0});
    for (double x : s.FIELD_MEAN) EXPECT_EQ(x, 0.0);
    for (double x : s.FIELD_VARIANCE) EXPECT_EQ(x, 0.0);
    for (double x : s.FIELD_COVARIANCE) EXPECT_EQ(x, 0.0);
    EXPECT_EQ(s.FIELD_COVARIANCE.size(), 10u);
}

// The mean exists whenever any statistic is asked for, whatever its own
// option (a negative mean option with a variance request included).
TEST(FieldStatistics, WhichArraysExist) {
    struct Case { std::array<std::int32_t, 4> o; bool mean, cov, var; };
    // Read from the table: covariance and variance are requested only by a positive second or
    // third option, the mean by a positive first option or by either of those requests, and the
    // fourth option changes nothing.
    const Case cases[] = {
        {{0, 0, 0, 1}, false, false, false}, {{1, 0, 0, 0}, true, false, false},
        {{3, 0, 1, 0}, true, false, true},   {{-1, 0, 2, 0}, true, false, true},
        {{-4, 7, 0, 0}, true, true, false},  {{0, -1, -2, 2}, false, false, false},
        {{2, 3, 3, 3}, true, true, true},
    };
    for (const Case& c : cases) {
        const StatisticsRequest r = statistics_needed(c.o);
        EXPECT_EQ(r.mean, c.mean) << c.o[0] << c.o[1] << c.o[2];
        EXPECT_EQ(r.covariance, c.cov) << c.o[0] << c.o[1] << c.o[2];
        EXPECT_EQ(r.variance, c.var) << c.o[0] << c.o[1] << c.o[2];
    }
    // with a negative mean option the variance is still corrected by the mean
    const std::vector<double> g = {1, 2, 2, 4, 3, 6};
    const FIELD_STATISTICS s = compute(g, 2, 3, {-1, 0, 1, 0});
    EXPECT_DOUBLE_EQ(s.FIELD_VARIANCE[1], 4.0);
}

TEST(FieldStatistics, PackedLengthAndPositionIn64Bits) {
    // PACKED_LENGTH(n) = n(n+1)/2 in 64-bit arithmetic, zero for n at or below 0; 46341·46342 =
    // 2,147,534,622 exceeds the 32-bit maximum 2,147,483,647, while 46340·46341 = 2,147,441,940
    // does not.
    EXPECT_EQ(PACKED_LENGTH(0), 0);
    EXPECT_EQ(PACKED_LENGTH(-5), 0);
    EXPECT_EQ(PACKED_LENGTH(3), 6);
    EXPECT_EQ(PACKED_LENGTH(46340), 1073720970);
    EXPECT_EQ(PACKED_LENGTH(46341), 1073767311);  // beyond the 32-bit N*N + N
    EXPECT_EQ(PACKED_LENGTH(2147483647), 2305843008139952128LL);
    // PACKED_POSITION(i, j) = j(j-1)/2 + i for i ≤ j, so the diagonal entry (j, j) is the last of
    // column j and equals PACKED_LENGTH(j).
    EXPECT_EQ(PACKED_POSITION(46341, 46341), 1073767311);
    // N = 3: (j, i) = (1,1), (2,1), (2,2), (3,1), (3,2), (3,3) at positions 1..6
    int expected = 1;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= j; ++i) EXPECT_EQ(PACKED_POSITION(i, j), expected++);
    const StatisticsRequest all{true, true, true};
    EXPECT_EQ(STATISTICS_BYTES(all, 1000), 8 * (2000 + 500500));
    // the largest grids overflow 64-bit byte counts
    EXPECT_EQ(STATISTICS_BYTES(all, 2147483647), -1);
    EXPECT_EQ(STATISTICS_BYTES({true, false, true}, 2147483647), 16 * 2147483647LL);
    EXPECT_EQ(STATISTICS_BYTES(all, -3), 0);
}

// PACKED_COLUMN inverts the packing: for position p it gives the j with PACKED_POSITION(1, j) ≤ p
// ≤ PACKED_POSITION(j, j), checked exhaustively over 2,001,000 positions.
TEST(FieldStatistics, PackedColumnOfAPosition) {
    std::int64_t p = 1;
    for (std::int64_t j = 1; j <= 2000; ++j)
        for (std::int64_t i = 1; i <= j; ++i, ++p) ASSERT_EQ(PACKED_COLUMN(p), j) << p;
    // Columns at the 32-bit product limit and next to the largest int32; the position just after a
    // diagonal must fall in the next column.
    for (std::int64_t j : {46340LL, 46341LL, 2147483646LL}) {
        EXPECT_EQ(PACKED_COLUMN(PACKED_POSITION(1, j)), j);
        EXPECT_EQ(PACKED_COLUMN(PACKED_POSITION(j, j)), j);
        EXPECT_EQ(PACKED_COLUMN(PACKED_POSITION(j, j) + 1), j + 1);
    }
}

TEST(FieldStatistics, MemoryAvailableIsKnownHere) {
    const std::int64_t available = MEMORY_AVAILABLE();
    EXPECT_GT(available, 1 << 20);  // the test itself runs in more than a megabyte
}
