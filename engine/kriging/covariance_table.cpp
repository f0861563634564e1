#include "engine/kriging/covariance_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "fileio/float_mode.h"
#include "engine/kriging/sort_with_companions.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// Strides of the position code of a template offset: its table indices
// (i, j, k), from 1, in a table of 501 x 301 x 301 offsets, as the one number
// i + 501 (j - 1) + 150801 (k - 1). Positions are carried through the sort
// as doubles and decoded afterwards.
constexpr std::int64_t POSITION_STRIDE_Y = 501;
constexpr std::int64_t POSITION_STRIDE_Z = 150801;

std::atomic<bool> margin_allowed{true};

// The search's result: the first `found` template entries of `taken`, each
// with its cell's centre and value (`field` in iEle order).
void record_found(std::int32_t ix, std::int32_t iy, std::int32_t iz, const std::int32_t* taken,
                  std::int32_t found, const float* field, const GRID_DEFINITION& grid,
                  const SEARCH_TEMPLATE& tmpl, NODE_SEARCH& search) {
    const std::int64_t NX = grid.NX, NXY = static_cast<std::int64_t>(grid.NX) * grid.NY;
    for (std::int32_t n = 0; n < found; ++n) {
        const auto t = static_cast<std::size_t>(taken[n]);
        const auto un = static_cast<std::size_t>(n);
        const std::int32_t cx = ix + tmpl.di[t], cy = iy + tmpl.dj[t], cz = iz + tmpl.dk[t];
        search.entry[un] = taken[n];
        search.x[un] = grid.centre_x(cx);
        search.y[un] = grid.centre_y(cy);
        search.z[un] = grid.centre_z(cz);
        search.value[un] = field[(cx - 1) + NX * (cy - 1) + NXY * (cz - 1)];
    }
    search.found = found;
}

}  // namespace

std::int64_t search_template_bound(std::int32_t hx, std::int32_t hy, std::int32_t hz, double DX,
                                   double DY, double DZ, double reach) {
    auto along = [reach](std::int32_t h, double size) -> std::int64_t {
        const double cells = size > 0 ? reach / size : HUGE_VAL;
        if (!(cells < static_cast<double>(h))) return 2 * static_cast<std::int64_t>(h) + 1;
        return 2 * std::min<std::int64_t>(h, static_cast<std::int64_t>(cells) + 1) + 1;
    };
    return along(hx, DX) * along(hy, DY) * along(hz, DZ);
}

void set_search_margin_allowed(bool allowed) { margin_allowed.store(allowed); }
bool search_margin_allowed() { return margin_allowed.load(); }

void BUILD_COVARIANCE_TABLE(const GRID_DEFINITION& grid, const ENGINE_SETTINGS& settings,
                            const SgsModel& model, SimulationTables& tables) {
    fileio::RoutineScope scope("BUILD_COVARIANCE_TABLE", __FILE__);
    COVARIANCE_TABLE& table = tables.table;
    table.hx = COVARIANCE_TABLE::half_extent(grid.NX, COVARIANCE_TABLE::MAX_HALF_X);
    table.hy = COVARIANCE_TABLE::half_extent(grid.NY, COVARIANCE_TABLE::MAX_HALF_YZ);
    table.hz = COVARIANCE_TABLE::half_extent(grid.NZ, COVARIANCE_TABLE::MAX_HALF_YZ);
    const std::int32_t hx = table.hx, hy = table.hy, hz = table.hz;

    // The zero-offset covariance, nugget included.
    tables.zero_offset_covariance = model.covariance(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    const std::int64_t sx = table.size_x(), sy = table.size_y(), sz = table.size_z();
    table.values.assign(static_cast<std::size_t>(sx * sy * sz), 0.0f);

    // Covariance of every offset. The entries are independent, so rows of
    // constant y and z offset are filled in parallel (when the table is large
    // enough to pay for the threads), each thread in its caller's
    // floating-point mode.
    const float DX = grid.DX, DY = grid.DY, DZ = grid.DZ;
    const std::uint32_t mode = fileio::current_float_mode();
#pragma omp parallel if (sx * sy * sz >= 65536)
    {
        fileio::apply_float_mode(mode);
#pragma omp for collapse(2) schedule(dynamic, 16)
        for (std::int32_t k = -hz; k <= hz; ++k) {
            for (std::int32_t j = -hy; j <= hy; ++j) {
                const float z = static_cast<float>(k) * DZ;
                const float y = static_cast<float>(j) * DY;
                for (std::int32_t i = -hx; i <= hx; ++i) {
                    const float x = static_cast<float>(i) * DX;
                    table.values[static_cast<std::size_t>(table.position(i, j, k))] =
                        model.covariance(0.0f, 0.0f, 0.0f, x, y, z);
                }
            }
        }
    }

    // The offsets inside the search ellipsoid, in the order x outermost, z
    // innermost, with their sort keys: the negated covariance, less a small
    // distance term that orders offsets of equal covariance nearest first.
    std::vector<double> keys, positions;
    const float radius_sq = settings.search_radius_sq;
    {
        const double longest = std::max({1.0, static_cast<double>(settings.search_ratios[0]),
                                         static_cast<double>(settings.search_ratios[1])});
        const std::int64_t bound = search_template_bound(
            hx, hy, hz, DX, DY, DZ, std::sqrt(static_cast<double>(radius_sq)) * longest);
        keys.reserve(static_cast<std::size_t>(bound));
        positions.reserve(static_cast<std::size_t>(bound));
    }
    for (std::int32_t i = -hx; i <= hx; ++i) {
        const float x = static_cast<float>(i) * DX;
        for (std::int32_t j = -hy; j <= hy; ++j) {
            const float y = static_cast<float>(j) * DY;
            for (std::int32_t k = -hz; k <= hz; ++k) {
                const float z = static_cast<float>(k) * DZ;
                const float q =
                    static_cast<float>(model.search_sq_distance(0.0f, 0.0f, 0.0f, x, y, z));
                if (!(q <= radius_sq)) continue;
                const float c = table.at(i, j, k);
                keys.push_back(-static_cast<double>(c - q * 1e-10f));
                positions.push_back(static_cast<double>(
                    (i + hx + 1) + POSITION_STRIDE_Y * (j + hy) + POSITION_STRIDE_Z * (k + hz)));
            }
        }
    }

    const std::int64_t length = static_cast<std::int64_t>(keys.size());
    if (length >= 2) {
        SORT_WITH_COMPANIONS(1, length, keys, 1, positions);
    }

    SEARCH_TEMPLATE& tmpl = tables.search_template;
    tmpl.di.resize(static_cast<std::size_t>(length));
    tmpl.dj.resize(static_cast<std::size_t>(length));
    tmpl.dk.resize(static_cast<std::size_t>(length));
    tmpl.zero_offset_entry = -1;
    for (std::int64_t t = 0; t < length; ++t) {
        const double p = positions[static_cast<std::size_t>(t)];
        if (!(p >= 1.0 && p <= 1.0 + static_cast<double>(POSITION_STRIDE_Z) * 301.0)) {
            throw std::logic_error("BUILD_COVARIANCE_TABLE: template position out of range");
        }
        const std::int64_t code = static_cast<std::int64_t>(p) - 1;
        const std::int64_t kk = code / POSITION_STRIDE_Z + 1;
        const std::int64_t jj = (code % POSITION_STRIDE_Z) / POSITION_STRIDE_Y + 1;
        const std::int64_t ii = (code % POSITION_STRIDE_Z) % POSITION_STRIDE_Y + 1;
        const auto di = static_cast<std::int16_t>(ii - hx - 1);
        const auto dj = static_cast<std::int16_t>(jj - hy - 1);
        const auto dk = static_cast<std::int16_t>(kk - hz - 1);
        tmpl.di[static_cast<std::size_t>(t)] = di;
        tmpl.dj[static_cast<std::size_t>(t)] = dj;
        tmpl.dk[static_cast<std::size_t>(t)] = dk;
        if (di == 0 && dj == 0 && dk == 0 && tmpl.zero_offset_entry < 0) tmpl.zero_offset_entry = t;
    }
    // Offsets in the grid's cell numbering (within the grid, so 32 bits
    // hold them: the table is no wider than the grid).
    tmpl.cell_stride_y = grid.NX;
    tmpl.cell_stride_z = static_cast<std::int64_t>(grid.NX) * grid.NY;
    tmpl.cell_offset.resize(static_cast<std::size_t>(length));
    for (std::int64_t t = 0; t < length; ++t) {
        const auto ut = static_cast<std::size_t>(t);
        tmpl.cell_offset[ut] = static_cast<std::int32_t>(
            tmpl.di[ut] + tmpl.cell_stride_y * tmpl.dj[ut] + tmpl.cell_stride_z * tmpl.dk[ut]);
    }
    // How far the template reaches along each axis.
    MarginLayout margin;
    for (std::int64_t t = 0; t < length; ++t) {
        const auto ut = static_cast<std::size_t>(t);
        margin.mx = std::max<std::int32_t>(margin.mx, std::abs(tmpl.di[ut]));
        margin.my = std::max<std::int32_t>(margin.my, std::abs(tmpl.dj[ut]));
        margin.mz = std::max<std::int32_t>(margin.mz, std::abs(tmpl.dk[ut]));
    }
    tmpl.margin = MarginLayout{};
    tmpl.margin_offset.clear();
    if (length > 0 && grid.N > 0 && search_margin_allowed()) {
        // The margin as wide as the template reaches, where it costs little
        // memory beside the grid's own arrays.
        const std::int64_t wx = grid.NX + 2 * std::int64_t{margin.mx};
        const std::int64_t wy = grid.NY + 2 * std::int64_t{margin.my};
        const std::int64_t wz = grid.NZ + 2 * std::int64_t{margin.mz};
        margin.stride_y = wx;
        margin.stride_z = wx * wy;
        margin.cells = wx * wy * wz;
        const std::int64_t cells = grid.N;
        if (margin.cells - cells <= margin_cell_allowance(cells) &&
            margin.cells <= std::numeric_limits<std::int32_t>::max()) {
            margin.used = true;
            tmpl.margin = margin;
            tmpl.margin_offset.resize(static_cast<std::size_t>(length));
            for (std::int64_t t = 0; t < length; ++t) {
                const auto ut = static_cast<std::size_t>(t);
                tmpl.margin_offset[ut] = static_cast<std::int32_t>(
                    tmpl.di[ut] + margin.stride_y * tmpl.dj[ut] + margin.stride_z * tmpl.dk[ut]);
            }
        }
    }
    tables.built = true;
}

void SEARCH_SIMULATED_NODES(std::int32_t ix, std::int32_t iy, std::int32_t iz, const float* field,
                            const std::uint8_t* simulated, const GRID_DEFINITION& grid,
                            const SimulationTables& tables, NODE_SEARCH& search) {
    search.found = 0;
    const SEARCH_TEMPLATE& tmpl = tables.search_template;
    const std::int64_t length = tmpl.length();
    const std::int32_t max_found = std::min(search.max_found, NODE_SEARCH::CAPACITY);
    if (max_found <= 0) return;
    const std::int64_t NX = grid.NX, NXY = static_cast<std::int64_t>(grid.NX) * grid.NY;
    const auto nx = static_cast<std::uint32_t>(grid.NX), ny = static_cast<std::uint32_t>(grid.NY),
               nz = static_cast<std::uint32_t>(grid.NZ);
    const std::int16_t* __restrict di = tmpl.di.data();
    const std::int16_t* __restrict dj = tmpl.dj.data();
    const std::int16_t* __restrict dk = tmpl.dk.data();
    const std::int64_t zero = tmpl.zero_offset_entry;
    const bool offsets_fit = tmpl.cell_stride_y == NX && tmpl.cell_stride_z == NXY &&
                             tmpl.cell_offset.size() == static_cast<std::size_t>(length);
    const std::int32_t* __restrict lc = tmpl.cell_offset.data();
    const std::int64_t here = (ix - 1) + NX * (iy - 1) + NXY * (iz - 1);

    // A scan without branches on the data: every entry is written at the
    // next free place and kept (the count advanced) only when its cell lies
    // in the grid, is simulated and holds a number. Whether a cell is taken
    // depends on the data alone, so the branches a test per entry would
    // need are mostly mispredicted.
    std::int32_t taken[NODE_SEARCH::CAPACITY + 1];
    std::int32_t found = 0;
    auto scan = [&](auto offsets_known) {
        for (std::int64_t t = 0; t < length; ++t) {
            // 0-based candidate indices; outside the grid they wrap to large
            // unsigned values.
            const std::uint32_t cx = static_cast<std::uint32_t>(ix - 1 + di[t]);
            const std::uint32_t cy = static_cast<std::uint32_t>(iy - 1 + dj[t]);
            const std::uint32_t cz = static_cast<std::uint32_t>(iz - 1 + dk[t]);
            const bool inside = (cx < nx) & (cy < ny) & (cz < nz) & (t != zero);
            std::int64_t c;
            if constexpr (decltype(offsets_known)::value) {
                c = inside ? here + lc[t] : 0;
            } else {
                c = inside ? static_cast<std::int64_t>(cx) + NX * cy + NXY * cz : 0;
            }
            const float v = field[c];
            const bool take = inside & (simulated[c] != 0) & (v == v);
            taken[found] = static_cast<std::int32_t>(t);
            found += take ? 1 : 0;
            if (found == max_found) break;
        }
    };
    if (offsets_fit) {
        scan(std::true_type{});
    } else {
        scan(std::false_type{});
    }
    record_found(ix, iy, iz, taken, found, field, grid, tmpl, search);
}

void search_takeable_cells(std::int32_t ix, std::int32_t iy, std::int32_t iz,
                           const std::uint64_t* takeable, const float* field,
                           const GRID_DEFINITION& grid, const SimulationTables& tables,
                           NODE_SEARCH& search) {
    search.found = 0;
    const SEARCH_TEMPLATE& tmpl = tables.search_template;
    const std::int32_t max_found = std::min(search.max_found, NODE_SEARCH::CAPACITY);
    if (max_found <= 0) return;
    const std::int64_t length = tmpl.length();
    const std::int32_t* __restrict offset = tmpl.margin_offset.data();
    const std::int64_t here = tmpl.margin.index(ix, iy, iz);
    const std::uint64_t* __restrict bits = takeable;

    // As in SEARCH_SIMULATED_NODES, every entry is written at the next free
    // place and kept only when its cell's bit is set; the margin's bits are
    // clear, so no entry needs a test of the bounds. The zero offset is
    // skipped by scanning around it.
    std::int32_t taken[NODE_SEARCH::CAPACITY + 1];
    std::int32_t found = 0;
    auto scan = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t t = from; t < to; ++t) {
            const auto b = static_cast<std::uint64_t>(here + offset[t]);
            const auto take = static_cast<std::int32_t>((bits[b >> 6] >> (b & 63)) & 1);
            taken[found] = static_cast<std::int32_t>(t);
            found += take;
            if (found == max_found) return;
        }
    };
    const std::int64_t zero = tmpl.zero_offset_entry;
    if (zero >= 0) {
        scan(0, zero);
        if (found < max_found) scan(zero + 1, length);
    } else {
        scan(0, length);
    }
    record_found(ix, iy, iz, taken, found, field, grid, tmpl, search);
}

}  // namespace vostik
