// The random path: every cell once, the coarse grids first, fixed by the
// realization's seed alone.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/kriging/random_path.h"

namespace {

using namespace vostik;

struct Ijk {
    int i, j, k;
};
// Converts a 1-based cell number, x fastest, to 1-based indices. On the 24 cube, c = 577 gives t =
// 576, so the result is (1, 1, 2).
Ijk indices_of(const GRID_DEFINITION& g, std::int64_t c) {
    const std::int64_t t = c - 1;
    return {static_cast<int>(t % g.NX) + 1, static_cast<int>((t / g.NX) % g.NY) + 1,
            static_cast<int>(t / g.NXY) + 1};
}

// The path of a seed, with working arrays of its own.
std::vector<std::int32_t> path_of(const GRID_DEFINITION& g, std::int32_t seed, MinstdGenerator& minstd) {
    const auto n = static_cast<std::size_t>(g.N);
    std::vector<double> keys(n), cells(n);
    std::vector<std::int32_t> path(n);
    // Three coarse levels. Keys and cells are scratch space; path receives the cell numbers in
    // visiting order.
    BUILD_RANDOM_PATH(g, 3, seed, minstd, keys, cells, path);
    return path;
}

TEST(RandomPath, CoarseGridGroupsOn24Cube) {
    const auto g = grid_definition(24, 24, 24, 1.0f, 1.0f, 1.0f);
    std::vector<double> keys(static_cast<std::size_t>(g.N), 0.5);
    // Cells at multiples of 4, 8 and 12 on every axis lose 1, 2 and 3. So (24, 24, 24) takes all
    // three shifts, for 6; (12, 12, 12) takes 4 and 12, for 4; and (8, 8, 8) takes 4 and 8, for 3.
    SHIFT_COARSE_GRID_KEYS(g, 3, keys.data());
    auto key = [&](int i, int j, int k) { return keys[static_cast<std::size_t>(g.cell_number(i, j, k) - 1)]; };
    EXPECT_EQ(key(24, 24, 24), 0.5 - 6);
    EXPECT_EQ(key(12, 12, 12), 0.5 - 4);
    EXPECT_EQ(key(8, 8, 8), 0.5 - 3);
    EXPECT_EQ(key(4, 4, 4), 0.5 - 1);
    EXPECT_EQ(key(1, 1, 1), 0.5);

    MinstdGenerator minstd;
    const auto path = path_of(g, 1234, minstd);
    ASSERT_EQ(path.size(), static_cast<std::size_t>(g.N));
    // Indexed by cell number, so slot 0 stays unused and every other slot must count exactly one
    // visit.
    std::vector<int> seen(static_cast<std::size_t>(g.N) + 1, 0);
    for (int c : path) ++seen[static_cast<std::size_t>(c)];
    EXPECT_TRUE(std::all_of(seen.begin() + 1, seen.end(), [](int s) { return s == 1; }));

    auto all_in = [](Ijk c, std::initializer_list<int> set) {
        auto in = [&](int v) { return std::find(set.begin(), set.end(), v) != set.end(); };
        return in(c.i) && in(c.j) && in(c.k);
    };
    // Tested from the largest shift down, so a cell on several coarse grids lands in its highest
    // group.
    auto group = [&](Ijk c) {  // S of the cell
        if (c.i == 24 && c.j == 24 && c.k == 24) return 6;
        if (all_in(c, {12, 24})) return 4;
        if (all_in(c, {8, 16, 24})) return 3;
        if (c.i % 4 == 0 && c.j % 4 == 0 && c.k % 4 == 0) return 1;
        return 0;
    };
    // Lower keys come first, so the largest shift leads the path and groups never increase along
    // it.
    EXPECT_EQ(group(indices_of(g, path[0])), 6);
    int previous = 6;
    std::vector<int> counts(7, 0);
    for (int c : path) {
        const int s = group(indices_of(g, c));
        EXPECT_LE(s, previous);
        previous = s;
        ++counts[static_cast<std::size_t>(s)];
    }
    EXPECT_EQ(counts[6], 1);
    // {12, 24}^3 has 8 cells, less (24, 24, 24). Multiples of 4 on every axis number 6^3 = 216,
    // less the cells of the higher groups.
    EXPECT_EQ(counts[4], 7);
    EXPECT_EQ(counts[3], 27 - 1 - 0);  // 3^3 cells of {8,16,24}^3 but (24,24,24)
    EXPECT_EQ(counts[1], 216 - 1 - 7 - 26);
}

TEST(RandomPath, ShortAxesUseIndexOne) {
    MinstdGenerator minstd;
    {
        const auto g = grid_definition(5, 5, 1, 1.0f, 1.0f, 1.0f);
        std::vector<double> keys(25, 0.5);
        // With 5 cells per axis, no level fits two coarse cells, so each level falls to index 1.
        // Cell (1, 1, 1) takes 1 + 2 + 3 = 6, and the other 24 stay unshifted.
        SHIFT_COARSE_GRID_KEYS(g, 3, keys.data());
        EXPECT_EQ(keys[0], 0.5 - 6);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 0.5), 24);
        // Its shift of 6 puts cell 1 first whatever the seed.
        for (std::int32_t seed : {1, 7, 32768}) EXPECT_EQ(path_of(g, seed, minstd)[0], 1);
    }
    {
        const auto g = grid_definition(10, 10, 1, 1.0f, 1.0f, 1.0f);
        std::vector<double> keys(100, 0.5);
        SHIFT_COARSE_GRID_KEYS(g, 3, keys.data());
        // Level 1 fits two coarse cells per axis, at 4 and 8. Levels 2 and 3 fit none and fall to
        // cell 1, which takes 2 + 3 = 5.
        EXPECT_EQ(keys[0], 0.5 - 5);
        for (auto [i, j] : {std::pair{4, 4}, {4, 8}, {8, 4}, {8, 8}})
            EXPECT_EQ(keys[static_cast<std::size_t>(g.cell_number(i, j, 1) - 1)], 0.5 - 1);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 0.5), 95);
        const auto path = path_of(g, 99, minstd);
        EXPECT_EQ(path[0], 1);
        const std::set<int> next(path.begin() + 1, path.begin() + 5);
        // The level-1 cells (4,4), (8,4), (4,8) and (8,8) are cell numbers 4 + 30, 8 + 30, 4 + 70
        // and 8 + 70.
        EXPECT_EQ(next, (std::set<int>{34, 38, 74, 78}));
    }
}

TEST(RandomPath, SeedFixesThePath) {
    const auto g = grid_definition(7, 6, 3, 1.0f, 1.0f, 1.0f);
    // Seed 1 as well: it reseeds like any other, it does not restart from
    // the remembered seed.
    for (std::int32_t seed : {1, 321, 32768, 1073741823}) {
        SCOPED_TRACE(seed);
        MinstdGenerator a, b;
        // The same path from a fresh generator and from one reseeded elsewhere shows that the seed
        // alone fixes it.
        b.MINSTD_SEED(555);  // the reseed makes the earlier state and seed irrelevant
        EXPECT_EQ(path_of(g, seed, a), path_of(g, seed, b));
        // The reseed's discarded draw and one key per cell.
        MinstdGenerator after;
        after.MINSTD_SEED(seed);
        // On this 126-cell grid, that is 127 draws.
        after.skip(1 + static_cast<std::uint64_t>(g.N));
        EXPECT_EQ(b.state(), after.state());
        EXPECT_EQ(b.remembered_seed(), seed);
        // Neighbouring seeds must give different paths.
        EXPECT_NE(path_of(g, seed, a), path_of(g, seed + 1, b));
    }
}

}  // namespace
