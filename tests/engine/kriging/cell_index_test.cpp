/*
 * Checks that CELL_INDEX turns a coordinate into a 1-based cell index along an axis, clamping
 * coordinates below, above, infinite or not-a-number to cell 1 or cell n, and flags whether the
 * point lay inside the axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/kriging/sgs_records.h"

namespace {

TEST(CellIndex, CellsOfCoordinates) {
    struct Case {
        float x;
        std::int32_t index;
        bool inside;
    };
    // 10 cells of size 2 from 0 to 20; origin = centre of cell 1 = 1.
    const std::vector<Case> cases = {
        {0.0f, 1, true},    {0.5f, 1, true},    {1.999f, 1, true},  {2.0f, 2, true},  // a boundary goes up
        {3.0f, 2, true},    {19.9f, 10, true},  {20.0f, 10, false},  // n*size is beyond cell n
        {-0.5f, 1, false},  // below 0: clamped to cell 1
        {-1.0f, 1, false},  {-1e30f, 1, false}, {1e30f, 10, false},
        {std::numeric_limits<float>::infinity(), 10, false},
        {-std::numeric_limits<float>::infinity(), 1, false},
        {std::numeric_limits<float>::quiet_NaN(), 1, false},
    };
    for (const auto& c : cases) {
        // Both outputs start at values the call must overwrite, so a path that leaves either unset
        // fails.
        std::int32_t index = -5;
        bool inside = !c.inside;
        vostik::CELL_INDEX(10, 1.0f, 2.0f, c.x, index, inside);
        EXPECT_EQ(index, c.index) << "x = " << c.x;
        EXPECT_EQ(inside, c.inside) << "x = " << c.x;
    }
}

TEST(CellIndex, HugeAxis) {
    std::int32_t index = 0;
    bool inside = false;
    // 3e9 cells lie past the int32 range, yet the index stops at n.
    vostik::CELL_INDEX(2147483647, 0.5f, 1.0f, 3e9f, index, inside);
    EXPECT_EQ(index, 2147483647);
    EXPECT_FALSE(inside);
}

}  // namespace
