// The covariance table and search template of a run, and the neighbour
// search that walks the template.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/kriging/covariance_table.h"
#include "tests/engine/kriging/table_setup.h"

namespace {

using namespace vostik;
using vostik_test::TableSetup;

TEST(CovarianceTable, HalfExtentsAndCompactSize) {
    TableSetup s1(grid_definition(1, 1, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 1.0f);
    EXPECT_EQ(s1.tables.table.values.size(), 1u);
    EXPECT_EQ(s1.tables.search_template.length(), 1);
    EXPECT_EQ(s1.tables.search_template.zero_offset_entry, 0);

    TableSetup s2(grid_definition(6, 4, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.0f, 100.0f);
    EXPECT_EQ(s2.tables.table.hx, 5);
    EXPECT_EQ(s2.tables.table.hy, 3);
    EXPECT_EQ(s2.tables.table.hz, 0);
    EXPECT_EQ(s2.tables.table.values.size(), 11u * 7u);
    EXPECT_EQ(s2.tables.search_template.length(), 77);  // every offset inside the radius

    TableSetup s3(grid_definition(600, 2, 2, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 0.2f);
    EXPECT_EQ(s3.tables.table.hx, 250);
    EXPECT_FALSE(s3.tables.table.covers(251, 0, 0));
    EXPECT_TRUE(s3.tables.table.covers(-250, 1, -1));
    // Up to 151 cells along y and z the table covers the axis.
    TableSetup s4(grid_definition(3, 151, 2, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 0.2f);
    EXPECT_EQ(s4.tables.table.hy, 150);
    EXPECT_TRUE(s4.tables.table.covers(0, -150, 0));
    TableSetup s5(grid_definition(3, 2, 152, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 0.2f);
    EXPECT_EQ(s5.tables.table.hz, 150);
    EXPECT_FALSE(s5.tables.table.covers(0, 0, 151));
}

TEST(CovarianceTable, SphericalTemplateOrder) {
    // Spherical model, range 2.5 cells: offsets beyond the range have
    // covariance 0 and come after every positive covariance, nearest first.
    TableSetup s(grid_definition(20, 20, 1, 1.0f, 1.0f, 1.0f), 1, 1.0f, 0.2f, 2.5f);
    const auto& t = s.tables.search_template;
    const auto& table = s.tables.table;
    ASSERT_GT(t.length(), 5);
    // Entry 1: the zero offset (positive nugget); its covariance is C0.
    EXPECT_EQ(t.zero_offset_entry, 0);
    EXPECT_FLOAT_EQ(s.tables.zero_offset_covariance, 1.2f);
    EXPECT_FLOAT_EQ(table.at(0, 0, 0), 1.2f);
    // Entries 2 to 5: the four unit offsets, then the four diagonal ones.
    std::set<std::pair<int, int>> first4, next4;
    for (int e = 1; e <= 4; ++e) first4.insert({int(t.di[e]), int(t.dj[e])});
    for (int e = 5; e <= 8; ++e) next4.insert({int(t.di[e]), int(t.dj[e])});
    EXPECT_EQ(first4, (std::set<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
    EXPECT_EQ(next4, (std::set<std::pair<int, int>>{{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}));
    // Unit offset: 1 - 0.4*(1.5 - 0.5*0.16) = 0.432.
    EXPECT_NEAR(table.at(1, 0, 0), 1.0 - 0.4 * (1.5 - 0.5 * 0.16), 1e-6);

    // Covariances never increase along the template; in the zero tail the
    // search distance never decreases; every offset of the radius is there.
    bool in_tail = false;
    double last_c = 1e30, last_q = -1;
    std::int64_t inside = 0;
    for (int i = -19; i <= 19; ++i)
        for (int j = -19; j <= 19; ++j) inside += (i * i + j * j <= 15 * 15) ? 1 : 0;
    EXPECT_EQ(t.length(), inside);
    for (std::int64_t e = 0; e < t.length(); ++e) {
        const double c = table.at(t.di[e], t.dj[e], t.dk[e]);
        const double q = double(t.di[e]) * t.di[e] + double(t.dj[e]) * t.dj[e];
        EXPECT_LE(c, last_c) << "entry " << e;
        if (c == 0.0) {
            if (in_tail) {
                EXPECT_GE(q, last_q) << "entry " << e;
            }
            in_tail = true;
            last_q = q;
            EXPECT_GE(q, 2.5 * 2.5 - 1e-6);
        } else {
            EXPECT_FALSE(in_tail) << "positive covariance after the zero tail, entry " << e;
        }
        last_c = c;
    }
    EXPECT_TRUE(in_tail);
}

TEST(CovarianceTable, ZeroOffsetFoundWithoutNugget) {
    // Without a nugget a Gaussian model's nearest offsets tie with the zero
    // offset in single precision; the template still knows where it is.
    TableSetup s(grid_definition(30, 1, 1, 0.001f, 1.0f, 1.0f), 3, 1.0f, 0.0f, 10.0f);
    const auto& t = s.tables.search_template;
    ASSERT_GE(t.zero_offset_entry, 0);
    EXPECT_EQ(t.di[static_cast<std::size_t>(t.zero_offset_entry)], 0);
}

TEST(CovarianceTable, OnlyZeroOffsetWhenRadiusBelowCellSize) {
    TableSetup s(grid_definition(5, 5, 1, 10.0f, 10.0f, 10.0f), 2, 1.0f, 0.1f, 1.0f);
    EXPECT_EQ(s.tables.search_template.length(), 1);
}

TEST(SearchSimulatedNodes, CornerCellAndMarkers) {
    TableSetup s(grid_definition(6, 6, 1, 1.0f, 1.0f, 1.0f), 2, 1.0f, 0.1f, 2.0f);
    const auto& g = s.grid;
    std::vector<float> field(36, 0.0f);
    std::vector<std::uint8_t> flags(36, 1);
    flags[0] = 0;  // the corner cell itself is not simulated
    NODE_SEARCH search;
    search.max_found = 100;
    SEARCH_SIMULATED_NODES(1, 1, 1, field.data(), flags.data(), g, s.tables, search);
    EXPECT_EQ(search.found, 35);  // every other cell, outside candidates not counted
    std::set<std::pair<float, float>> first2 = {{search.x[0], search.y[0]}, {search.x[1], search.y[1]}};
    EXPECT_EQ(first2, (std::set<std::pair<float, float>>{{1.5f, 0.5f}, {0.5f, 1.5f}}));
    EXPECT_EQ(search.x[2], 1.5f);  // then the diagonal neighbour
    EXPECT_EQ(search.y[2], 1.5f);

    // Values do not mark cells: a flagged -99 or -1000 is found, an unflagged
    // cell or a not-a-number value is not.
    std::fill(flags.begin(), flags.end(), 0);
    flags[1] = 1, field[1] = -1000.0f;               // (2,1)
    flags[6] = 1, field[6] = std::nanf("");         // (1,2)
    flags[7] = 1, field[7] = -98.9f;                // (2,2)
    field[2] = 5.0f;                                 // (3,1) holds a value, not simulated
    SEARCH_SIMULATED_NODES(1, 1, 1, field.data(), flags.data(), g, s.tables, search);
    ASSERT_EQ(search.found, 2);
    EXPECT_EQ(search.value[0], -1000.0f);
    EXPECT_EQ(search.value[1], -98.9f);

    // The cap of found cells.
    std::fill(flags.begin(), flags.end(), 1);
    search.max_found = 3;
    SEARCH_SIMULATED_NODES(3, 3, 1, field.data(), flags.data(), g, s.tables, search);
    EXPECT_EQ(search.found, 3);
}

}  // namespace
