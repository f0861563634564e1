/*
 * Checks the titles drawn on the variogram and map plots, and the single layer the map reads from
 * a small G_Fields.out. The titles depend on the covariance code and the distribution scheme, and
 * a realization title may carry a layer note. The layer test also checks the cell centres and the
 * two ways the 16 contour levels are spread.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "frontend/map_layer.h"
#include "frontend/plot_routines.h"
#include "frontend/read_g_fields.h"
#include "tests/frontend/g_fields_fixture.h"

namespace vostik {
namespace {

// Codes 1 and 3 to 7 with scheme 0 or 1 have titles; code 2, or a scheme of 2, gives empty strings
// for both titles.
TEST(PlotTitles, ModelAndDistributionTitles) {
    struct Case {
        std::int32_t cov, y;
        const char *model, *distribution;
    };
    const Case cases[] = {
        {1, 0, "Exponential variogram", "Exponential distribution"},
        {1, 1, "Sub-G Expo. variogram", "Sub-G Expo. distribution"},
        {3, 0, "Spherical variogram", "Spherical distribution"},
        {3, 1, "Sub-G Spherical variogram", "Sub-G Spherical distribution"},
        {4, 0, "Gaussian variogram", "Gaussian distribution"},
        {4, 1, "Sub-G Gaussian variogram", "Sub-G Gaussian distribution"},
        {5, 0, "Matern variogram", "Matern distribution"},
        {5, 1, "Sub-G Matern variogram", "Sub-G Matern distribution"},
        {6, 0, "Expo TPV variogram", "Expo TPV distribution"},
        {6, 1, "Sub-G Expo TPV variogram", "Sub-G Expo TPV distribution"},
        {7, 0, "Gauss. TPV variogram", "Gauss. TPV distribution"},
        {7, 1, "Sub-G Gauss. TPV variogram", "Sub-G Gauss. TPV distribution"},
        {2, 0, "", ""},
        {1, 2, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model_title(c.cov, c.y), c.model);
        EXPECT_EQ(distribution_title(c.cov, c.y), c.distribution);
    }
}

TEST(PlotTitles, RealizationNumbersInFullAndTheLayer) {
    EXPECT_EQ(simulation_title(9, 1, true), "Simulation 9");
    EXPECT_EQ(simulation_title(10, 1, false), "Simulation 10");
    EXPECT_EQ(simulation_title(100, 1, true), "Simulation 100");
    EXPECT_EQ(simulation_title(12345, 1, true), "Simulation 12345");
    // The layer note appears only when there is more than one layer and the third argument is
    // true.
    EXPECT_EQ(simulation_title(3, 4, true), "Simulation 3   (layer z = 1 of 4)");
    EXPECT_EQ(simulation_title(3, 4, false), "Simulation 3");  // the variogram uses every layer
}

TEST(MapLayer, LayerOneAndTheLevels) {
    const auto dir = vostik_test::scratch_dir("map_layer");
    const auto old = std::filesystem::current_path();
    // read_map_layer opens G_Fields.out by its bare name, so the test works inside the scratch
    // directory and returns to the old one at the end.
    std::filesystem::current_path(dir);
    // 2 x 2 x 2 cells, two realizations; layer 1 of realization 2 is 5..8.
    vostik_test::write_g_fields("G_Fields.out", {{0, 1, 2, 3, 40, 50, 60, 70}, {5, 6, 7, 8, 90, 91, 92, 93}});
    MapLayer m = read_map_layer(2, 2, 2, 2.0f, 4.0f, 2);
    EXPECT_EQ(m.VAL, (std::vector<float>{5, 6, 7, 8}));
    // Centres sit half a cell in: cells of 2.0 along x give 1 and 3, and cells of 4.0 along y give
    // 2 and 6.
    EXPECT_EQ(m.X, (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(m.Y, (std::vector<float>{2.0f, 6.0f}));
    screen_levels(m);
    // The screen levels split the range 5..8 in 16 steps of 3/16 each, starting one step above the
    // minimum; the last slot stays 0.
    EXPECT_EQ(m.STEP, 3.0f / 16.0f);
    EXPECT_EQ(m.ZLV[0], 5.0f + 3.0f / 16.0f);
    EXPECT_FLOAT_EQ(m.ZLV[14], 5.0f + 15.0f * 3.0f / 16.0f);  // one step short of the maximum
    EXPECT_EQ(m.ZLV[15], 0.0f);
    print_levels(m);
    // print_levels instead spans from the minimum to the maximum, both included.
    EXPECT_EQ(m.ZLV[0], 5.0f);
    EXPECT_FLOAT_EQ(m.ZLV[15], 8.0f);
    // Equal values: equal levels, a step of 0.
    m.VAL.assign(4, 2.5f);
    screen_levels(m);
    EXPECT_EQ(m.STEP, 0.0f);
    EXPECT_EQ(m.ZLV[14], 2.5f);
    EXPECT_THROW(read_map_layer(2, 2, 2, 2.0f, 4.0f, 3), GFieldsError);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vostik
