#pragma once
// The covariance table and the search template, built once per run, and the
// neighbour search that walks the template for every cell.
#include <cstdint>

#include "engine/kriging/sgs_model.h"
#include "engine/kriging/sgs_records.h"

namespace vostik {

// What one run builds once and every realization then only reads.
struct SimulationTables {
    bool built = false;
    COVARIANCE_TABLE table;
    SEARCH_TEMPLATE search_template;
    float zero_offset_covariance = 0.0f;  // MAX_COVARIANCE, nugget included
};

// At most this many offsets of a table of half extents hx, hy, hz lie inside
// a search ellipsoid whose longest semi-axis is `reach` (in the grid's
// units): the offsets within reach of the origin along each axis, with one
// cell to spare for rounding.
std::int64_t search_template_bound(std::int32_t hx, std::int32_t hy, std::int32_t hz, double DX,
                                   double DY, double DZ, double reach);

// Fills the table with the covariance of every cell offset within the half
// extents (hx = min(NX - 1, 250), hy = min(NY - 1, 150), hz = min(NZ - 1, 150))
// and orders the offsets inside the search ellipsoid (squared search distance
// at most the squared search radius) by decreasing covariance, ties of
// covariance broken towards the nearer offset in the search metric where
// single precision keeps the distance term. `model` must have both rotation
// matrices set. Where the margin the
// template reaches costs at most margin_cell_allowance cells, the template's
// margin layout is set up for search_takeable_cells.
void BUILD_COVARIANCE_TABLE(const GRID_DEFINITION& grid, const ENGINE_SETTINGS& settings,
                            const SgsModel& model, SimulationTables& tables);

// Collects into `search` up to search.max_found (at most 100) cells around
// (ix, iy, iz) (1-based) that are marked simulated, in template order (most
// correlated first). The zero offset itself is never taken, nor a cell holding
// not-a-number. `field` and `simulated` hold one value per cell in iEle order.
void SEARCH_SIMULATED_NODES(std::int32_t ix, std::int32_t iy, std::int32_t iz, const float* field,
                            const std::uint8_t* simulated, const GRID_DEFINITION& grid,
                            const SimulationTables& tables, NODE_SEARCH& search);

// Whether BUILD_COVARIANCE_TABLE may set up the template's margin: on unless
// turned off, which tests and benchmarks do to run the search on the grid
// itself. Not to be changed while tables are being built.
void set_search_margin_allowed(bool allowed);
bool search_margin_allowed();

// The same search with the cells a search may take given as bits over the
// template's widened grid (tables.search_template.margin, which must be in
// use): bit b of takeable[b / 64], b = margin.index(cell), is set when the cell
// is simulated and holds a number, and every bit of the margin is clear.
// `field` holds the values in iEle order. The same cells in the same order
// as SEARCH_SIMULATED_NODES finds.
void search_takeable_cells(std::int32_t ix, std::int32_t iy, std::int32_t iz,
                           const std::uint64_t* takeable, const float* field,
                           const GRID_DEFINITION& grid, const SimulationTables& tables,
                           NODE_SEARCH& search);

}  // namespace vostik
