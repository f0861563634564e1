#include "engine/kriging/simulate_realization.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/kriging/sgs_records.h"
#include "engine/random/inverse_normal.h"
#include "engine/kriging/random_path.h"
#include "fileio/float_mode.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// What a cell not simulated yet holds.
constexpr float UNSIMULATED_MARKER = -99.0f;

constexpr std::uint8_t SIMULATED = 1;  // the cell holds a value neighbours may use
constexpr std::uint8_t MEASURED = 2;   // the value is a measurement and stays

// The measurement's distance to a cell centre: the sum of the absolute
// coordinate differences, single precision, in this order.
float measurement_distance(float cx, float cy, float cz, float x, float y, float z) {
    return (std::fabs(cx - x) + std::fabs(cy - y)) + std::fabs(cz - z);
}

}  // namespace

std::int64_t RealizationSimulator::working_bytes(std::int64_t cells, std::int64_t map_cells) {
    const std::int64_t map_words = map_cells > 0 ? (map_cells + 63) / 64 : 0;
    return cells * static_cast<std::int64_t>(sizeof(std::int32_t) + sizeof(float) + sizeof(std::uint8_t)) +
           map_words * static_cast<std::int64_t>(sizeof(std::uint64_t));
}

void RealizationSimulator::reserve_for(const RunRecords& run, PathSortBuffer* shared) {
    const std::int64_t n = std::max<std::int64_t>(run.grid.N, 0);
    const MarginLayout& margin = run.tables.search_template.margin;
    const auto un = static_cast<std::size_t>(n);
    reserved_cells_ = -1;
    path_.resize(un);
    field_.resize(un);
    flags_.resize(un);
    takeable_.resize(margin.used ? static_cast<std::size_t>((margin.cells + 63) / 64) : 0);
    if (shared == nullptr && !own_sort_) own_sort_ = std::make_unique<PathSortBuffer>();
    sort_ = shared != nullptr ? shared : own_sort_.get();
    {
        std::lock_guard<std::mutex> hold(sort_->lock);
        if (sort_->keys.size() < un) sort_->keys.resize(un);
        if (sort_->cells.size() < un) sort_->cells.resize(un);
    }
    reserved_cells_ = n;
}

void RealizationSimulator::SIMULATE_REALIZATION(double* G_WORK, double* Y_WORK,
                                                std::int32_t Y_SCHEME, double alpha,
                                                const RunRecords& run, MinstdGenerator& minstd,
                                                AdditiveGenerator& additive,
                                                const SimulationMessages& messages) {
    fileio::RoutineScope scope("SIMULATE_REALIZATION", __FILE__);
    const GRID_DEFINITION& grid = run.grid;
    const SimulationTables& tables = run.tables;
    const std::int64_t n = std::max<std::int64_t>(grid.N, 0);
    std::fill(G_WORK, G_WORK + n, 0.0);
    if (Y_WORK) std::fill(Y_WORK, Y_WORK + n, 0.0);
    if (reserved_cells_ != n) reserve_for(run, sort_);

    search.max_found = std::min(search.max_found, NODE_SEARCH::CAPACITY);
    workspace.zero_offset_covariance = tables.zero_offset_covariance;
    // How far a kriged mean may reach: the measured values count besides
    // the model's own spread.
    workspace.measured_magnitude = 0.0f;
    for (const float v : measurements.value)
        workspace.measured_magnitude = std::max(workspace.measured_magnitude, std::fabs(v));
    fallbacks = KrigingFallbacks{};

    // The random path, keyed by the minimal standard generator reseeded with
    // this realization's seed (word 1 of the additive generator).
    const std::int32_t realization_seed = additive.state().words[0];
    {
        std::lock_guard<std::mutex> hold(sort_->lock);
        BUILD_RANDOM_PATH(grid, run.settings.COARSE_GRID_LEVELS, realization_seed, minstd,
                          sort_->keys, sort_->cells, path_);
    }
    const std::vector<std::int32_t>& path = path_;

    // The value field and its flags.
    std::fill(field_.begin(), field_.end(), UNSIMULATED_MARKER);
    std::fill(flags_.begin(), flags_.end(), std::uint8_t{0});
    std::vector<float>& field = field_;
    std::vector<std::uint8_t>& flags = flags_;
    // Where the tables set up a margin: one bit per cell of the widened grid,
    // set once the cell holds a number a search may take (the margin's bits
    // stay clear), so that the search reads a map small enough for the cache
    // and needs no test of the grid's bounds.
    const MarginLayout& margin = tables.search_template.margin;
    std::fill(takeable_.begin(), takeable_.end(), std::uint64_t{0});
    std::vector<std::uint64_t>& takeable = takeable_;
    auto mark = [&](std::int32_t ix, std::int32_t iy, std::int32_t iz, float value) {
        if (!margin.used || !(value == value)) return;
        const auto b = static_cast<std::uint64_t>(margin.index(ix, iy, iz));
        takeable[b >> 6] |= std::uint64_t{1} << (b & 63);
    };

    // Measurements to cells: each goes to the cell that contains it (clamped
    // to the grid); of two in one cell the nearer to the centre stays, the
    // later one on a tie.
    struct Holder {
        std::int64_t cell;        // from 0, iEle order
        std::int32_t measurement;
        std::int32_t ix, iy, iz;
    };
    std::vector<Holder> holders;
    for (std::int32_t l = 0; l < measurements.count; ++l) {
        const auto ul = static_cast<std::size_t>(l);
        std::int32_t ix = 1, iy = 1, iz = 1;
        bool inside = false;
        CELL_INDEX(grid.NX, grid.x0, grid.DX, measurements.x[ul], ix, inside);
        CELL_INDEX(grid.NY, grid.y0, grid.DY, measurements.y[ul], iy, inside);
        CELL_INDEX(grid.NZ, grid.z0, grid.DZ, measurements.z[ul], iz, inside);
        const float cx = grid.centre_x(ix), cy = grid.centre_y(iy), cz = grid.centre_z(iz);
        const float dl = measurement_distance(cx, cy, cz, measurements.x[ul], measurements.y[ul],
                                              measurements.z[ul]);
        const std::int64_t c = grid.cell_number(ix, iy, iz) - 1;
        auto held = std::find_if(holders.begin(), holders.end(),
                                 [c](const Holder& h) { return h.cell == c; });
        if (held == holders.end()) {
            holders.push_back(Holder{c, l, ix, iy, iz});
        } else {
            const auto uj = static_cast<std::size_t>(held->measurement);
            const float dj = measurement_distance(cx, cy, cz, measurements.x[uj],
                                                  measurements.y[uj], measurements.z[uj]);
            if (!(dj < dl)) held->measurement = l;
        }
    }
    for (const Holder& h : holders) {
        const float v = measurements.value[static_cast<std::size_t>(h.measurement)];
        field[static_cast<std::size_t>(h.cell)] = v;
        flags[static_cast<std::size_t>(h.cell)] = SIMULATED | MEASURED;
        mark(h.ix, h.iy, h.iz, v);
    }

    // The cell loop.
    const std::int64_t NX = grid.NX, NXY = static_cast<std::int64_t>(grid.NX) * grid.NY;
    const float unconditional_sd = UNCONDITIONAL_STANDARD_DEVIATION(tables.zero_offset_covariance);
    double m1 = 0.0, m2 = 0.0;  // the Y anchors
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t c = path[static_cast<std::size_t>(k)];
        const auto uc = static_cast<std::size_t>(c - 1);
        const auto iz = static_cast<std::int32_t>((c - 1) / NXY + 1);
        const auto iy = static_cast<std::int32_t>(((c - 1) - (iz - 1) * NXY) / NX + 1);
        const auto ix = static_cast<std::int32_t>(c - (iz - 1) * NXY - (iy - 1) * NX);

        float mean = 0.0f, sd = unconditional_sd;
        const bool measured = (flags[uc] & MEASURED) != 0;
        if (!measured) {
            if (margin.used) {
                search_takeable_cells(ix, iy, iz, takeable.data(), field.data(), grid, tables, search);
            } else {
                SEARCH_SIMULATED_NODES(ix, iy, iz, field.data(), flags.data(), grid, tables, search);
            }
            if (search.found > 0) {
                fallbacks.count(KRIGE_NODE(ix, iy, iz, grid.centre_x(ix), grid.centre_y(iy),
                                           grid.centre_z(iz), run.settings.kriging_type, 0.0f, mean,
                                           sd, tables, search, run.model, workspace, messages));
            }
        }
        double u = additive.ADDITIVE_UNIFORM();
        const float z = INVERSE_NORMAL(u);
        if (!measured) {
            field[uc] = sd * z + mean;
            flags[uc] = SIMULATED;
            mark(ix, iy, iz, field[uc]);
        }

        if (Y_SCHEME > 0) {
            if (k == 0) {
                if (Y_SCHEME == 1) {
                    m1 = m2 = 0.0;
                } else if (Y_SCHEME == 2) {
                    m1 = m2 = static_cast<double>(field[uc]);
                } else {
                    const std::string text = "Please select a valid strategy for generating the Y field";
                    messages.console_free_format(text);
                    messages.run_log_line(std::string(1, ' ').append(text));
                    throw SimulationStop(text);
                }
            }
            const double d = static_cast<double>(field[uc]) - m1;
            double u2 = additive.ADDITIVE_UNIFORM();
            const float w = INVERSE_NORMAL(u2);
            const double y = d * std::exp((2.0 - alpha) * static_cast<double>(w));
            Y_WORK[uc] = static_cast<double>(fileio::narrow_to_float(y)) + m2;
        }
    }

    for (std::int64_t i = 0; i < n; ++i) G_WORK[i] = static_cast<double>(field[static_cast<std::size_t>(i)]);
}

}  // namespace vostik
