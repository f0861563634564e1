// The neighbour search against the plain walk of the template it must
// reproduce: the same cells in the same order, whatever the fill of the grid,
// from the field and its flags and from a map of the cells it may take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/kriging/covariance_table.h"

namespace {

using namespace vostik;

// The template walked entry by entry, one test after the other.
NODE_SEARCH plain_walk(std::int32_t ix, std::int32_t iy, std::int32_t iz, const float* field,
                       const std::uint8_t* simulated, const GRID_DEFINITION& grid,
                       const SimulationTables& tables, std::int32_t max_found) {
    // Reproduces the template order directly: entries in index order, the target's own zero-offset
    // entry skipped, cells off the grid, unflagged or holding NaN dropped. Each kept cell records
    // its entry index, centre and value.
    NODE_SEARCH s;
    s.max_found = max_found;
    const SEARCH_TEMPLATE& t = tables.search_template;
    // Stops once found reaches the smaller of max_found and NODE_SEARCH::CAPACITY; with max_found
    // 0 nothing is taken.
    for (std::int64_t e = 0; e < t.length() && s.found < std::min(max_found, NODE_SEARCH::CAPACITY); ++e) {
        if (e == t.zero_offset_entry) continue;
        const int cx = ix + t.di[e], cy = iy + t.dj[e], cz = iz + t.dk[e];
        if (cx < 1 || cx > grid.NX || cy < 1 || cy > grid.NY || cz < 1 || cz > grid.NZ) continue;
        // Zero-based cell index with x fastest: on a 40 x 30 grid, cell (3, 2, 1) gives 2 + 40 =
        // 42.
        const std::int64_t c = (cx - 1) + std::int64_t{grid.NX} * (cy - 1) + std::int64_t{grid.NXY} * (cz - 1);
        // Any nonzero flag counts as simulated, and a NaN value excludes the cell even when it is
        // flagged.
        if (!simulated[c] || std::isnan(field[c])) continue;
        const auto n = static_cast<std::size_t>(s.found++);
        s.entry[n] = static_cast<std::int32_t>(e);
        s.x[n] = grid.centre_x(cx), s.y[n] = grid.centre_y(cy), s.z[n] = grid.centre_z(cz);
        s.value[n] = field[c];
    }
    return s;
}

// Every cell of every grid, fill and max_found is searched three ways, and each way must match
// plain_walk entry for entry.
TEST(SearchSimulatedNodes, SameCellsInTheSameOrderAsThePlainWalk) {
    struct Case {
        int nx, ny, nz;
        float a1, nugget;
    };
    // A 2D grid, a 3D grid of four layers, and a 7-cell line without nugget. Cells of 1, 0.5 and 2
    // make the template anisotropic in grid steps.
    for (const Case& k : {Case{40, 30, 1, 4.0f, 0.01f}, Case{13, 9, 4, 2.0f, 0.1f}, Case{7, 1, 1, 9.0f, 0.0f}}) {
        const GRID_DEFINITION grid = grid_definition(k.nx, k.ny, k.nz, 1.0f, 0.5f, 2.0f);
        SgsModelParameters p;
        p.MODEL_CODE = 2;
        p.SILL = 1.0f;
        p.NUGGET = k.nugget;
        p.a1 = k.a1;
        SgsModel model;
        model.configure(p);
        ENGINE_SETTINGS settings;
        // Search radius of 6 a1, isotropic through ratios of 1.
        settings.search_radius_sq = 36.0f * k.a1 * k.a1;
        settings.search_ratios = {1.0f, 1.0f};
        model.SET_MATRICES(settings.search_angles.data(), settings.search_ratios.data());
        SimulationTables tables;
        BUILD_COVARIANCE_TABLE(grid, settings, model, tables);
        // The same template without its precomputed cell offsets: the search
        // must then work them out itself.
        SimulationTables bare = tables;
        bare.search_template.cell_offset.clear();

        // Seeded per case, so every run sees the same fills.
        std::mt19937 rng(k.nx * 100 + k.nz);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const auto cells = static_cast<std::size_t>(grid.N);
        for (float density : {0.02f, 0.3f, 0.97f}) {
            std::vector<float> field(cells);
            std::vector<std::uint8_t> flags(cells);
            for (std::size_t c = 0; c < cells; ++c) {
                // Flags of 1, 2 or 3 hold the searches to taking any nonzero flag. About 5% of
                // cells hold NaN and must be skipped even when flagged.
                flags[c] = u(rng) < density ? static_cast<std::uint8_t>(1 + (c % 3)) : 0;
                field[c] = u(rng) < 0.05f ? std::nanf("") : u(rng) * 4.0f - 2.0f;
            }
            // The same cells as bits over the template's widened grid: set
            // where a cell is simulated and holds a number.
            const MarginLayout& margin = tables.search_template.margin;
            // The map form is indexed through the margin layout, so the layout must be in use for
            // these grids.
            ASSERT_TRUE(margin.used) << k.nx << "x" << k.ny << "x" << k.nz;
            // One bit per cell of the widened grid, rounded up to whole 64-bit words: 130 cells
            // need 3 words.
            std::vector<std::uint64_t> takeable(static_cast<std::size_t>((margin.cells + 63) / 64), 0);
            for (int iz = 1; iz <= grid.NZ; ++iz)
                for (int iy = 1; iy <= grid.NY; ++iy)
                    for (int ix = 1; ix <= grid.NX; ++ix) {
                        const auto c = static_cast<std::size_t>(grid.cell_number(ix, iy, iz) - 1);
                        const auto b = static_cast<std::uint64_t>(margin.index(ix, iy, iz));
                        // Bit b sits in word b >> 6 at position b & 63, so b = 70 sets bit 6 of
                        // word 1.
                        if (flags[c] != 0 && !std::isnan(field[c])) takeable[b >> 6] |= std::uint64_t{1} << (b & 63);
                    }
            // Full, truncated, single and empty searches.
            for (std::int32_t max_found : {100, 7, 1, 0}) {
                for (int iz = 1; iz <= grid.NZ; ++iz)
                    for (int iy = 1; iy <= grid.NY; ++iy)
                        for (int ix = 1; ix <= grid.NX; ++ix) {
                            const NODE_SEARCH want = plain_walk(ix, iy, iz, field.data(), flags.data(), grid, tables, max_found);
                            // Way 0 uses the full tables, way 1 the tables without cell offsets,
                            // and way 2 the bit map.
                            for (int way = 0; way < 3; ++way) {
                                NODE_SEARCH got;
                                got.max_found = max_found;
                                if (way == 2) {
                                    search_takeable_cells(ix, iy, iz, takeable.data(), field.data(), grid, tables, got);
                                } else {
                                    SEARCH_SIMULATED_NODES(ix, iy, iz, field.data(), flags.data(), grid,
                                                           way == 0 ? tables : bare, got);
                                }
                                ASSERT_EQ(got.found, want.found)
                                    << ix << "," << iy << "," << iz << (way == 1 ? " (bare)" : way == 2 ? " (map)" : "");
                                // Coordinates are compared exactly, so every way must compute cell
                                // centres as the grid does.
                                for (std::size_t n = 0; n < static_cast<std::size_t>(want.found); ++n) {
                                    ASSERT_EQ(got.entry[n], want.entry[n]);
                                    ASSERT_EQ(got.x[n], want.x[n]);
                                    ASSERT_EQ(got.y[n], want.y[n]);
                                    ASSERT_EQ(got.z[n], want.z[n]);
                                    ASSERT_EQ(got.value[n], want.value[n]);
                                }
                            }
                        }
            }
        }
    }
}

}  // namespace
