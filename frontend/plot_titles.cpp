// Titles of the variogram plot and of the maps.
#include <array>

#include "frontend/plot_routines.h"

namespace vostik {

namespace {

// One row of a title table: the model code it matches, its title for Y scheme 0 and its title for
// Y scheme 1.
struct TitlePair {
    std::int32_t cov_type;
    const char* gaussian;
    const char* sub_gaussian;
};

// Scans the table in order for the row of cov_type and returns that row's title for the scheme; a
// code with no row, such as 2, gives an empty string.
std::string pick(const std::array<TitlePair, 6>& table, std::int32_t cov_type,
                 std::int32_t y_scheme) {
    // Only schemes 0 and 1 have titles, so any other scheme returns empty before the table is
    // searched.
    if (y_scheme != 0 && y_scheme != 1) return "";
    for (const TitlePair& t : table)
        if (t.cov_type == cov_type) return y_scheme == 0 ? t.gaussian : t.sub_gaussian;
    return "";
}

}  // namespace

std::string model_title(std::int32_t cov_type, std::int32_t y_scheme) {
    // A static table, built on the first call, with one row for each of the model codes 1 and 3 to
    // 7.
    static const std::array<TitlePair, 6> table{{
        {1, "Exponential variogram", "Sub-G Expo. variogram"},
        {3, "Spherical variogram", "Sub-G Spherical variogram"},
        {4, "Gaussian variogram", "Sub-G Gaussian variogram"},
        {5, "Matern variogram", "Sub-G Matern variogram"},
        {6, "Expo TPV variogram", "Sub-G Expo TPV variogram"},
        {7, "Gauss. TPV variogram", "Sub-G Gauss. TPV variogram"},
    }};
    return pick(table, cov_type, y_scheme);
}

std::string distribution_title(std::int32_t cov_type, std::int32_t y_scheme) {
    static const std::array<TitlePair, 6> table{{
        {1, "Exponential distribution", "Sub-G Expo. distribution"},
        {3, "Spherical distribution", "Sub-G Spherical distribution"},
        {4, "Gaussian distribution", "Sub-G Gaussian distribution"},
        {5, "Matern distribution", "Sub-G Matern distribution"},
        {6, "Expo TPV distribution", "Sub-G Expo TPV distribution"},
        {7, "Gauss. TPV distribution", "Sub-G Gauss. TPV distribution"},
    }};
    return pick(table, cov_type, y_scheme);
}

std::string simulation_title(std::int32_t counter, std::int32_t nz, bool map) {
    std::string t = "Simulation " + std::to_string(counter);
    // Only a map of a grid with several layers names its layer. For example, counter 3, nz 4 and
    // map true give "Simulation 3   (layer z = 1 of 4)", and the text always names layer 1.
    if (map && nz > 1) t += "   (layer z = 1 of " + std::to_string(nz) + ")";
    return t;
}

}  // namespace vostik
