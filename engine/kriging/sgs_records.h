#pragma once
// The records of sequential Gaussian simulation. Every record is plain data
// owned by an object: the per-run records (COVARIANCE_TABLE, SEARCH_TEMPLATE)
// are built once and then only read, the per-realization records belong to
// the simulator that runs the realization, so several simulators can work side
// by side on one read-only table and template.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vostik {

// The grid of the run, single precision as the realization uses it.
struct GRID_DEFINITION {
    std::int32_t NX = 0, NY = 0, NZ = 0;
    float DX = 0.0f, DY = 0.0f, DZ = 0.0f;
    float x0 = 0.0f, y0 = 0.0f, z0 = 0.0f;  // centre of cell (1, 1, 1)
    std::int32_t NXY = 0;                   // NX*NY
    std::int32_t N = 0;                     // NX*NY*NZ, the cell count

    // Centre of cell (ix, iy, iz), 1-based, single precision, product first.
    float centre_x(std::int32_t ix) const { return static_cast<float>(ix - 1) * DX + x0; }
    float centre_y(std::int32_t iy) const { return static_cast<float>(iy - 1) * DY + y0; }
    float centre_z(std::int32_t iz) const { return static_cast<float>(iz - 1) * DZ + z0; }
    // Linear cell number from 1 (iEle order, x fastest), in 64 bits.
    std::int64_t cell_number(std::int32_t ix, std::int32_t iy, std::int32_t iz) const {
        return ix + static_cast<std::int64_t>(iy - 1) * NX +
               static_cast<std::int64_t>(iz - 1) * NX * NY;
    }
};

// The grid of NX x NY x NZ cells of size DX x DY x DZ, the centre of its
// first cell half a cell from the origin. Throws std::invalid_argument when a
// count is negative or the cell count does not fit in 32 bits.
GRID_DEFINITION grid_definition(std::int32_t NX, std::int32_t NY, std::int32_t NZ, float DX,
                                float DY, float DZ);

// The cell of a coordinate along one grid axis. n: cells along the axis;
// origin: centre of the axis's first cell; size: cell size. index =
// trunc((x - origin)/size + 1.5) in single precision, clamped to 1..n; inside
// says whether no clamping was needed. The truncation is range checked:
// values beyond the 32-bit range and not-a-number clamp to cell 1 (below or
// undefined) or cell n (above) instead of converting out of range.
void CELL_INDEX(std::int32_t n, float origin, float size, float x, std::int32_t& index,
                bool& inside);

// The search and path settings of the engine.
struct ENGINE_SETTINGS {
    std::int32_t kriging_type = 0;       // 0: simple kriging
    float search_radius_sq = 0.0f;       // (6 a1)^2
    std::array<float, 3> search_angles{};  // degrees
    std::array<float, 2> search_ratios{};  // (6 a2)/(6 a1), (6 a3)/(6 a1)
    std::int32_t COARSE_GRID_LEVELS = 3;
};

// The perturbed, centred measurements of one realization, single precision,
// by grid axis. Holds any number of measurements.
struct MEASUREMENT_SET {
    std::int32_t count = 0;  // NB_MEAS itself, also when 0 or negative
    std::vector<float> x, y, z, value;
};

// Covariances of every cell offset within the half extents. Only the block
// of offsets a grid can use is stored: (2hx + 1)(2hy + 1)(2hz + 1) values,
// the x offset varying fastest. An offset of two cells of the grid is always
// inside the block unless it exceeds 250 cells along x or 150 along y or z.
struct COVARIANCE_TABLE {
    static constexpr std::int32_t MAX_HALF_X = 250;
    static constexpr std::int32_t MAX_HALF_YZ = 150;
    // The half extent along an axis of `cells` cells: min(cells - 1, limit),
    // limit MAX_HALF_X or MAX_HALF_YZ.
    static std::int32_t half_extent(std::int32_t cells, std::int32_t limit) {
        return std::clamp(cells - 1, 0, limit);
    }

    std::int32_t hx = 0, hy = 0, hz = 0;
    std::vector<float> values;

    std::int64_t size_x() const { return 2 * static_cast<std::int64_t>(hx) + 1; }
    std::int64_t size_y() const { return 2 * static_cast<std::int64_t>(hy) + 1; }
    std::int64_t size_z() const { return 2 * static_cast<std::int64_t>(hz) + 1; }
    bool covers(std::int32_t di, std::int32_t dj, std::int32_t dk) const {
        return di >= -hx && di <= hx && dj >= -hy && dj <= hy && dk >= -hz && dk <= hz;
    }
    // Position of offset (di, dj, dk); the offset must be covered.
    std::int64_t position(std::int32_t di, std::int32_t dj, std::int32_t dk) const {
        return (di + hx) + size_x() * ((dj + hy) + size_y() * static_cast<std::int64_t>(dk + hz));
    }
    float at(std::int32_t di, std::int32_t dj, std::int32_t dk) const {
        return values[static_cast<std::size_t>(position(di, dj, dk))];
    }
};

// The grid inside a margin of cells that are never simulated, as wide as
// the search template reaches along each axis: a search over a map of this
// widened grid needs no test of the grid's bounds. Cell (ix, iy, iz) of the
// grid is at index(ix, iy, iz) of the widened grid.
struct MarginLayout {
    bool used = false;                        // false: the search works on the grid itself
    std::int32_t mx = 0, my = 0, mz = 0;      // margin widths
    std::int64_t stride_y = 0, stride_z = 0;  // row and layer lengths of the widened grid
    std::int64_t cells = 0;                   // cells of the widened grid
    std::int64_t index(std::int32_t ix, std::int32_t iy, std::int32_t iz) const {
        return (ix - 1 + mx) + stride_y * (iy - 1 + my) + stride_z * (iz - 1 + mz);
    }
};

// The most cells a margin may add to a grid of `cells` cells: seven times
// the grid, or 2^26 cells where that is more (a map of one bit per widened
// cell then takes at most a byte per cell of the grid, or 8 MiB). Any
// integer type: the run's memory check counts in 128 bits.
template <class Count>
constexpr Count margin_cell_allowance(Count cells) {
    return std::max<Count>(7 * cells, Count{1} << 26);
}

// The offsets inside the search ellipsoid, most correlated first. Entry t
// (from 0 here) is the cell offset (di[t], dj[t], dk[t]).
struct SEARCH_TEMPLATE {
    std::vector<std::int16_t> di, dj, dk;
    std::int64_t zero_offset_entry = -1;  // entry of offset (0, 0, 0), -1 if absent
    // Each entry's offset in the cell numbering of a grid with rows of
    // cell_stride_y cells and layers of cell_stride_z (di + cell_stride_y * dj
    // + cell_stride_z * dk), so that the search adds instead of multiplying.
    std::vector<std::int32_t> cell_offset;
    std::int64_t cell_stride_y = 0, cell_stride_z = 0;
    // The margin around the grid in the simulation's map of the cells a
    // search may take, and each entry's offset in the widened grid (empty
    // when no margin is used).
    MarginLayout margin;
    std::vector<std::int32_t> margin_offset;
    std::int64_t length() const { return static_cast<std::int64_t>(di.size()); }
};

// The neighbours found for one cell, in template order.
struct NODE_SEARCH {
    static constexpr std::int32_t CAPACITY = 100;
    std::int32_t found = 0;
    std::array<std::int32_t, CAPACITY> entry{};  // template entries (from 0)
    std::array<float, CAPACITY> x{}, y{}, z{};   // cell centres
    std::array<float, CAPACITY> value{};
    std::int32_t max_found = 10000;  // set by configuration, capped at CAPACITY
};

}  // namespace vostik
