#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/kriging/sort_with_companions.h"

namespace {

using vostik::FourByteCompanion;
using vostik::SORT_WITH_COMPANIONS;

std::vector<double> iota_companion(std::size_t n) {
    std::vector<double> c(n);
    for (std::size_t i = 0; i < n; ++i) c[i] = static_cast<double>(i + 1);
    return c;
}

}  // namespace

// The examples of the routine's documented behaviour, including the exact
// order it leaves equal keys in.
TEST(SortWithCompanions, DocumentedExamples) {
    struct Case {
        std::vector<double> keys, sorted_keys, companion;
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
        {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {{7, 7, 7, 7, 7}, {7, 7, 7, 7, 7}, {1, 4, 5, 2, 3}},
        {{2, 1, 2, 1, 2, 1}, {1, 1, 1, 2, 2, 2}, {2, 6, 4, 5, 1, 3}},
        {{1, 2}, {1, 2}, {1, 2}},  // in order: left alone
        {{4, 4}, {4, 4}, {1, 2}},  // equal: left alone
        {{2, 1}, {1, 2}, {2, 1}},  // wrong order: exchanged with the companion
        {{9}, {9}, {1}},
    };
    for (const auto& c : cases) {
        auto keys = c.keys;
        auto comp = iota_companion(keys.size());
        SORT_WITH_COMPANIONS(1, static_cast<std::int64_t>(keys.size()), keys, 1, comp);
        EXPECT_EQ(keys, c.sorted_keys);
        EXPECT_EQ(comp, c.companion) << "keys " << ::testing::PrintToString(c.keys);
    }
}

TEST(SortWithCompanions, EmptyOrReversedStretchChangesNothing) {
    std::vector<double> keys{3, 2, 1}, comp{1, 2, 3};
    SORT_WITH_COMPANIONS(2, 2, keys, 1, comp);
    SORT_WITH_COMPANIONS(3, 1, keys, 1, comp);
    SORT_WITH_COMPANIONS(0, -5, keys, 1, comp);
    EXPECT_EQ(keys, (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(comp, (std::vector<double>{1, 2, 3}));
}

// Only positions first..last move; the rest of the arrays stays.
TEST(SortWithCompanions, SortsOnlyTheStretch) {
    std::vector<double> keys{9, 3, 1, 2, 0}, comp{10, 1, 2, 3, 20};
    SORT_WITH_COMPANIONS(2, 4, keys, 1, comp);
    EXPECT_EQ(keys, (std::vector<double>{9, 1, 2, 3, 0}));
    EXPECT_EQ(comp, (std::vector<double>{10, 2, 3, 1, 20}));
}

TEST(SortWithCompanions, CountZeroMovesOnlyTheKeys) {
    std::vector<double> keys{5, 4, 3, 2, 1}, comp{1, 2, 3, 4, 5};
    SORT_WITH_COMPANIONS(1, 5, keys, 0, comp);
    EXPECT_EQ(keys, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(comp, (std::vector<double>{1, 2, 3, 4, 5}));
}

// Companions 2 to 7 move as raw 4-byte values alongside companion 1;
// companions beyond the count are never touched.
TEST(SortWithCompanions, FourByteCompanionsFollowTheKeys) {
    std::mt19937 pick(11);
    const int n = 300;
    std::vector<double> keys(n), c1(n);
    std::vector<std::vector<std::int32_t>> ints(3, std::vector<std::int32_t>(n));
    std::vector<std::vector<float>> floats(3, std::vector<float>(n));
    for (int i = 0; i < n; ++i) {
        keys[i] = static_cast<double>(pick() % 40);  // many equal keys
        c1[i] = i;
        for (int m = 0; m < 3; ++m) {
            ints[m][i] = i * 7 + m;
            // Bit patterns of every kind, a signalling NaN payload included.
            floats[m][i] = std::bit_cast<float>(static_cast<std::uint32_t>(0x7f800001u + i * 3 + m));
        }
    }
    auto reference_keys = keys;
    auto reference_c1 = c1;
    SORT_WITH_COMPANIONS(1, n, reference_keys, 1, reference_c1);  // the order with one companion

    for (int count = 2; count <= 7; ++count) {
        auto k = keys;
        auto c = c1;
        auto i0 = ints;
        auto f0 = floats;
        std::vector<FourByteCompanion> m{i0[0], f0[0], i0[1], f0[1], i0[2], f0[2]};
        SORT_WITH_COMPANIONS(1, n, k, count, c, m);
        EXPECT_EQ(k, reference_keys);
        EXPECT_EQ(c, reference_c1);
        for (int pos = 0; pos < n; ++pos) {
            const int orig = static_cast<int>(c[pos]);
            for (int idx = 0; idx < 6; ++idx) {
                const bool moves = idx + 2 <= count;
                const int from = moves ? orig : pos;
                if (idx % 2 == 0) {
                    ASSERT_EQ(i0[idx / 2][pos], ints[idx / 2][from]) << "count " << count << " companion " << idx + 2;
                } else {
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(f0[idx / 2][pos]),
                              std::bit_cast<std::uint32_t>(floats[idx / 2][from]))
                        << "count " << count << " companion " << idx + 2;
                }
            }
        }
    }
}

// Random keys with and without ties: the keys come out as std::sort orders
// them, and every key keeps its companion.
TEST(SortWithCompanions, RandomizedAgainstStdSort) {
    std::mt19937_64 pick(2024);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = static_cast<int>(pick() % 3000) + 1;
        const int distinct = trial % 4 == 0 ? 3 : trial % 4 == 1 ? 50 : 1 << 30;
        std::vector<double> keys(n), comp(n);
        for (int i = 0; i < n; ++i) {
            keys[i] = static_cast<double>(pick() % distinct) - distinct / 2;
            if (trial % 4 == 3) keys[i] = std::ldexp(static_cast<double>(pick() >> 11), -53);  // uniform (0,1)
            comp[i] = i + 1;
        }
        std::vector<std::pair<double, double>> pairs(n);
        for (int i = 0; i < n; ++i) pairs[i] = {keys[i], comp[i]};
        auto expect_keys = keys;
        std::sort(expect_keys.begin(), expect_keys.end());

        SORT_WITH_COMPANIONS(1, n, keys, 1, comp);
        ASSERT_EQ(keys, expect_keys) << "trial " << trial;
        std::vector<std::pair<double, double>> got(n);
        for (int i = 0; i < n; ++i) got[i] = {keys[i], comp[i]};
        std::sort(pairs.begin(), pairs.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, pairs) << "trial " << trial;
    }
}

// The order of equal keys on longer stretches: the routine's steps written out
// one by one (positions from 1, the segment stack as two arrays) must leave
// keys and companion exactly as the routine does, ties included. The search
// template and the random path depend on this order.
namespace {

void sort_step_by_step(int first, int last, std::vector<double>& key, std::vector<double>& comp) {
    std::vector<int> lower(65), upper(65);
    int top = 0, i = first, j = last;
    for (;;) {
        if (j - i == 1) {
            if (!(key[j] >= key[i])) {
                std::swap(key[i], key[j]);
                std::swap(comp[i], comp[j]);
            }
        } else if (j - i > 1) {
            const int p = (i + j) / 2;
            const double t = key[p];
            key[p] = key[i];
            const double remembered = comp[p];
            comp[p] = comp[i];
            int k = i, q = j, s = 0;
            for (bool split = false; !split;) {
                k = k + 1;
                if (k > q) {
                    s = q;
                    break;
                }
                if (key[k] <= t) continue;
                for (;;) {
                    if (key[q] < t) {
                        std::swap(key[k], key[q]);
                        std::swap(comp[k], comp[q]);
                        q = q - 1;
                        break;
                    }
                    q = q - 1;
                    if (q > k) continue;
                    s = k - 1;
                    split = true;
                    break;
                }
            }
            key[i] = key[s];
            key[s] = t;
            comp[i] = comp[s];
            comp[s] = remembered;
            ++top;
            if (2 * s > i + j) {
                lower[top] = i, upper[top] = s - 1;
                i = s + 1;
            } else {
                lower[top] = s + 1, upper[top] = j;
                j = s - 1;
            }
            continue;
        }
        if (top == 0) return;
        i = lower[top], j = upper[top];
        --top;
    }
}

}  // namespace

TEST(SortWithCompanions, EqualKeysFollowTheStepsExactly) {
    std::mt19937 pick(77);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 2 + static_cast<int>(pick() % 400);
        const int distinct = 1 + static_cast<int>(pick() % 6);  // many ties
        const int first = 1 + static_cast<int>(pick() % 4);
        const int last = first + static_cast<int>(pick() % static_cast<unsigned>(n));
        // Index 0 unused so that positions count from 1; one spare element
        // past `last` that must stay where it is.
        std::vector<double> key(static_cast<std::size_t>(last) + 2), comp(key.size());
        for (std::size_t x = 0; x < key.size(); ++x) {
            key[x] = static_cast<double>(pick() % static_cast<unsigned>(distinct));
            comp[x] = static_cast<double>(x);
        }
        std::vector<double> keys(key.begin() + 1, key.end()), companion(comp.begin() + 1, comp.end());
        sort_step_by_step(first, last, key, comp);
        SORT_WITH_COMPANIONS(first, last, keys, 1, companion);
        ASSERT_EQ(keys, std::vector<double>(key.begin() + 1, key.end())) << "trial " << trial;
        ASSERT_EQ(companion, std::vector<double>(comp.begin() + 1, comp.end())) << "trial " << trial;
    }
}

// A path-sized sort: a million cells' keys (uniform numbers shifted by whole
// levels, as the random path forms them).
TEST(SortWithCompanions, LargeStretch) {
    std::mt19937_64 pick(5);
    const int n = 1 << 20;
    std::vector<double> keys(n), comp(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = std::ldexp(static_cast<double>(pick() >> 11), -53) - static_cast<double>(i % 97 == 0 ? 3 : 0);
        comp[i] = i + 1;
    }
    const auto original = keys;
    SORT_WITH_COMPANIONS(1, n, keys, 1, comp);
    ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (int i = 0; i < n; ++i) ASSERT_EQ(original[static_cast<std::size_t>(comp[i]) - 1], keys[i]);
}

TEST(SortWithCompanions, RejectsBadArguments) {
    std::vector<double> keys{3, 2, 1}, comp{1, 2, 3}, short_comp{1, 2};
    EXPECT_THROW(SORT_WITH_COMPANIONS(1, 3, keys, 8, comp), std::invalid_argument);
    EXPECT_THROW(SORT_WITH_COMPANIONS(1, 3, keys, -1, comp), std::invalid_argument);
    EXPECT_THROW(SORT_WITH_COMPANIONS(0, 3, keys, 1, comp), std::invalid_argument);
    EXPECT_THROW(SORT_WITH_COMPANIONS(1, 4, keys, 1, comp), std::invalid_argument);
    EXPECT_THROW(SORT_WITH_COMPANIONS(1, 3, keys, 1, short_comp), std::invalid_argument);
    EXPECT_THROW(SORT_WITH_COMPANIONS(1, 3, keys, 2, comp), std::invalid_argument);  // companion 2 missing
    EXPECT_EQ(keys, (std::vector<double>{3, 2, 1}));
    // A short companion that does not take part is fine.
    SORT_WITH_COMPANIONS(1, 3, keys, 0, short_comp);
    EXPECT_EQ(keys, (std::vector<double>{1, 2, 3}));
}
