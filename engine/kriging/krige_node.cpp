#include "engine/kriging/krige_node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace vostik {

namespace {

// Eight zeros at an aligned place of a row.
inline void clear_block(double* p) {
    for (int k = 0; k < 8; ++k) p[k] = 0.0;
}

}  // namespace

float UNCONDITIONAL_STANDARD_DEVIATION(float zero_offset_covariance) {
    return zero_offset_covariance > 0.0f ? std::sqrt(zero_offset_covariance) : 0.0f;
}

bool kriging_result_is_sound(std::int32_t n, float c0, float mean, float variance,
                             double explained_magnitude, bool weights_finite,
                             float measured_magnitude) {
    if (!weights_finite || !std::isfinite(mean) || !std::isfinite(variance)) return false;
    const double rounding =
        0x1p-23 * (static_cast<double>(n) * explained_magnitude + static_cast<double>(c0));
    const double v = static_cast<double>(variance), limit = static_cast<double>(c0);
    if (v < -rounding || v - limit > rounding) return false;
    const double scale = std::max(std::sqrt(std::max(limit, 0.0)),
                                  static_cast<double>(std::fabs(measured_magnitude)));
    return std::fabs(static_cast<double>(mean)) <= MEAN_LIMIT * scale;
}

bool load_matters(float c0, double nugget, double weight_square_sum, float variance) {
    const double spread = nugget * static_cast<double>(c0) * weight_square_sum;
    return !(spread <= std::max(static_cast<double>(variance), 0.0));
}

void KrigingFallbacks::count(KrigingOutcome outcome) {
    if (outcome == KrigingOutcome::LOADED) ++loaded;
    if (outcome == KrigingOutcome::SINGULAR) ++singular;
    if (outcome == KrigingOutcome::ILL_CONDITIONED) ++ill_conditioned;
}

KrigingFallbacks& KrigingFallbacks::operator+=(const KrigingFallbacks& other) {
    loaded += other.loaded;
    singular += other.singular;
    ill_conditioned += other.ill_conditioned;
    return *this;
}

namespace {

std::string cells_of_realizations(std::int64_t cells, std::int64_t realizations) {
    std::string text(" ");
    text.append(std::to_string(cells)).append(cells == 1 ? " cell of " : " cells of ");
    text.append(std::to_string(realizations)).append(realizations == 1 ? " realization" : " realizations");
    return text;
}

std::string general_number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

}  // namespace

std::string kriging_load_line(const KrigingFallbacks& fallbacks, std::int64_t realizations) {
    if (fallbacks.loaded <= 0) return {};
    std::string line = cells_of_realizations(fallbacks.loaded, realizations);
    line.append(" had kriging systems too ill-conditioned to solve as they stand; each was solved with ");
    line.append(general_number(KRIGING_LOAD));
    line.append(" C0 added to its diagonal, as a nugget of that size on its neighbours would add. "
                "A nugget of the model's own (for example 0.001 of the sill) avoids it.");
    return line;
}

std::string kriging_fallback_line(const KrigingFallbacks& fallbacks, std::int64_t realizations) {
    const std::int64_t cells = fallbacks.total();
    if (cells <= 0) return {};
    std::string line = cells_of_realizations(cells, realizations);
    line.append(" had kriging systems that could not be solved, even with a diagonal load (");
    line.append(std::to_string(fallbacks.singular)).append(" singular, ");
    line.append(std::to_string(fallbacks.ill_conditioned)).append(" ill-conditioned)");
    line.append("; each was drawn without its neighbours (mean 0, variance C0), so the fields do "
                "not follow the model around them.");
    return line;
}

namespace {

// The kriging system of the cell at (x, y, z) with the neighbours of
// `search`, in the solver's layout (row length augmented_row_length(n));
// the neighbour values go to ws.values and the right-hand side, besides its
// column of the rows, to ws.rhs_copy.
void fill_kriging_system(float x, float y, float z, const SimulationTables& tables,
                         const NODE_SEARCH& search, const SgsModel& model, KRIGING_WORKSPACE& ws) {
    const COVARIANCE_TABLE& table = tables.table;
    const SEARCH_TEMPLATE& tmpl = tables.search_template;
    const std::int32_t n = search.found;
    const std::int64_t ld = augmented_row_length(n);
    double* const a = ws.system.data();
    auto row = [a, ld](std::int64_t i) { return a + i * ld; };

    // The system, row i holding the covariances between neighbour i and the
    // neighbours j >= i and, in column n, between neighbour i and the target.
    // A neighbour's offset from the target is its template offset, so offsets
    // between cells are differences of template offsets. The solver also
    // touches the stretch of each row from its 8-aligned start to the
    // diagonal, the columns beyond n and the rows up to the next multiple of
    // four: they are cleared, so that only finite values meet there.
    for (std::int64_t i = n; i < augmented_row_count(n); ++i) {
        double* r = row(i);
        std::fill(r + (i & ~std::int64_t{7}), r + ld, 0.0);
    }
    // Each neighbour's linear offset in the table (which fits 32 bits: the
    // table is far smaller). The offsets between this cell's neighbours lie
    // in the table when their template offsets span no more than the table
    // along each axis (the target's own offsets always do).
    const std::int64_t sx = table.size_x(), sxy = sx * table.size_y();
    std::int32_t* lin = ws.linear_offsets.data();
    std::int32_t lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0, lo_z = 0, hi_z = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const auto tj = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(j)]);
        const std::int32_t dx = tmpl.di[tj], dy = tmpl.dj[tj], dz = tmpl.dk[tj];
        lin[j] = static_cast<std::int32_t>(dx + sx * dy + sxy * dz);
        lo_x = std::min(lo_x, dx), hi_x = std::max(hi_x, dx);
        lo_y = std::min(lo_y, dy), hi_y = std::max(hi_y, dy);
        lo_z = std::min(lo_z, dz), hi_z = std::max(hi_z, dz);
    }
    const bool pairs_in_table = hi_x - lo_x <= table.hx && hi_y - lo_y <= table.hy && hi_z - lo_z <= table.hz;
    if (pairs_in_table) {
        // Every pair is a table read: the position of offset (cell j - cell i)
        // is the zero offset's position plus the difference of the two
        // neighbours' linear offsets.
        const float* t0 = table.values.data() + table.position(0, 0, 0);
        // Each row's two cleared blocks (the 8-aligned one holding the
        // diagonal and the last one, holding column n and the columns
        // beyond) and its right-hand side, then the values over them.
        const std::int64_t last_block = n & ~std::int64_t{7};
        for (std::int32_t i = 0; i < n; ++i) {
            ws.values[static_cast<std::size_t>(i)] = search.value[static_cast<std::size_t>(i)];
            double* __restrict r = row(i);
            clear_block(r + (i & ~std::int64_t{7}));
            clear_block(r + last_block);
            const double rhs = static_cast<double>(t0[-lin[i]]);
            r[n] = rhs;
            ws.rhs_copy[static_cast<std::size_t>(i)] = rhs;
        }
        // Two rows at a time, which share each neighbour's offset (the
        // mirror of offset i lies in the table too).
        std::int32_t i = 0;
        for (; i + 1 < n; i += 2) {
            double* __restrict r0 = row(i);
            double* __restrict r1 = row(i + 1);
            const float* t_0 = t0 - lin[i];
            const float* t_1 = t0 - lin[i + 1];
            r0[i] = static_cast<double>(t_0[lin[i]]);
            for (std::int32_t j = i + 1; j < n; ++j) {
                const std::int32_t l = lin[j];
                r0[j] = static_cast<double>(t_0[l]);
                r1[j] = static_cast<double>(t_1[l]);
            }
        }
        if (i < n) row(i)[i] = static_cast<double>((t0 - lin[i])[lin[i]]);
    } else {
        // Each stretch is one aligned block of eight written before the
        // values (the row length is the block holding column n rounded up,
        // so the columns beyond n lie in the last block).
        const std::int64_t last_block = n & ~std::int64_t{7};
        for (std::int32_t i = 0; i < n; ++i) {
            double* r = row(i);
            std::fill_n(r + (i & ~std::int64_t{7}), 8, 0.0);
            std::fill_n(r + last_block, 8, 0.0);
        }
        for (std::int32_t j = 0; j < n; ++j) {
            const auto tj = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(j)]);
            const std::int32_t oxj = tmpl.di[tj], oyj = tmpl.dj[tj], ozj = tmpl.dk[tj];
            ws.values[static_cast<std::size_t>(j)] = search.value[static_cast<std::size_t>(j)];
            for (std::int32_t i = 0; i <= j; ++i) {
                const auto ti = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(i)]);
                const std::int32_t dx = oxj - tmpl.di[ti], dy = oyj - tmpl.dj[ti],
                                   dz = ozj - tmpl.dk[ti];
                float c;
                if (table.covers(dx, dy, dz)) {
                    c = table.at(dx, dy, dz);
                } else {
                    c = model.covariance(search.x[static_cast<std::size_t>(j)],
                                         search.y[static_cast<std::size_t>(j)],
                                         search.z[static_cast<std::size_t>(j)],
                                         search.x[static_cast<std::size_t>(i)],
                                         search.y[static_cast<std::size_t>(i)],
                                         search.z[static_cast<std::size_t>(i)]);
                }
                row(i)[j] = static_cast<double>(c);
            }
            float r;
            if (table.covers(-oxj, -oyj, -ozj)) {
                r = table.at(-oxj, -oyj, -ozj);
            } else {
                r = model.covariance(x, y, z, search.x[static_cast<std::size_t>(j)],
                                     search.y[static_cast<std::size_t>(j)],
                                     search.z[static_cast<std::size_t>(j)]);
            }
            row(j)[n] = static_cast<double>(r);
            ws.rhs_copy[static_cast<std::size_t>(j)] = static_cast<double>(r);
        }
    }
}

// Solves the system held in ws.system into ws.weights: status 0, or the
// step whose pivot is below the tolerance. One equation takes the same
// pivot test as larger systems, and its weight is a plain quotient.
std::int32_t solve_kriging_system(std::int32_t n, KRIGING_WORKSPACE& ws) {
    double* const a = ws.system.data();
    if (n == 1) {
        if (std::fabs(a[0]) < PACKED_PIVOT_TOLERANCE) return 1;
        ws.weights[0] = a[1] / a[0];
        return 0;
    }
    return SOLVE_PACKED_SYSTEM(n, augmented_row_length(n), a, ws.weights.data(), PACKED_PIVOT_TOLERANCE);
}

// The system held in ws.system divided by C0, with `load` added to its
// diagonal: the system of a model whose zero-offset covariance is 1 and
// whose neighbours carry a nugget of `load` besides.
void load_kriging_system(std::int32_t n, double c0, double load, KRIGING_WORKSPACE& ws) {
    const std::int64_t ld = augmented_row_length(n);
    const double scale = 1.0 / c0;
    double* const a = ws.system.data();
    for (std::int64_t i = 0; i < n; ++i) {
        double* r = a + i * ld;
        for (std::int64_t j = i; j <= n; ++j) r[j] = r[j] * scale;
        r[i] = r[i] + load;
    }
}

// The mean and variance of a solved system, and what the checks need
// beside them. The system as it stands keeps its single-precision sums;
// a loaded system's variance, a small difference of C0 and the explained
// part, is formed in double and rounded at the end.
struct KrigingSums {
    float mean = 0.0f, variance = 0.0f;
    double explained_magnitude = 0.0;  // sum of |w_j r_j|
    double weight_square_sum = 0.0;    // sum of w_j^2
    bool weights_finite = true;
};

KrigingSums kriging_sums(std::int32_t n, float c0, const KRIGING_WORKSPACE& ws) {
    KrigingSums s;
    float m = 0.0f, explained = 0.0f;
    for (std::int32_t j = 0; j < n; ++j) {
        const double w = ws.weights[static_cast<std::size_t>(j)];
        m += static_cast<float>(w) * ws.values[static_cast<std::size_t>(j)];
        const float term = static_cast<float>(w * ws.rhs_copy[static_cast<std::size_t>(j)]);
        explained += term;
        s.explained_magnitude += std::fabs(static_cast<double>(term));
        s.weight_square_sum += w * w;
        s.weights_finite = s.weights_finite && std::isfinite(w);
    }
    s.mean = m;
    s.variance = c0 - explained;
    return s;
}

KrigingSums loaded_kriging_sums(std::int32_t n, float c0, const KRIGING_WORKSPACE& ws) {
    KrigingSums s;
    double m = 0.0, explained = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        const double w = ws.weights[static_cast<std::size_t>(j)];
        m += w * static_cast<double>(ws.values[static_cast<std::size_t>(j)]);
        const double term = w * ws.rhs_copy[static_cast<std::size_t>(j)];
        explained += term;
        s.explained_magnitude += std::fabs(term);
        s.weight_square_sum += w * w;
        s.weights_finite = s.weights_finite && std::isfinite(w);
    }
    s.mean = static_cast<float>(m);
    s.variance = static_cast<float>(static_cast<double>(c0) - explained);
    return s;
}

// Whether a solve's mean and variance are taken: sound, and such that a
// negligible nugget on the neighbours would not change them.
bool solve_is_taken(std::int32_t n, float c0, const KrigingSums& s, const KRIGING_WORKSPACE& ws) {
    return kriging_result_is_sound(n, c0, s.mean, s.variance, s.explained_magnitude, s.weights_finite,
                                   ws.measured_magnitude) &&
           !load_matters(c0, NEGLIGIBLE_NUGGET, s.weight_square_sum, s.variance);
}

}  // namespace

KrigingOutcome KRIGE_NODE(std::int32_t /*ix*/, std::int32_t /*iy*/, std::int32_t /*iz*/, float x,
                          float y, float z, std::int32_t /*kriging_type*/, float global_mean,
                          float& mean, float& standard_deviation, const SimulationTables& tables,
                          const NODE_SEARCH& search, const SgsModel& model, KRIGING_WORKSPACE& ws,
                          const SimulationMessages& messages) {
    const std::int32_t n = search.found;
    const float c0 = ws.zero_offset_covariance;
    fill_kriging_system(x, y, z, tables, search, model, ws);
    if (solve_kriging_system(n, ws) == 0) {
        const KrigingSums s = kriging_sums(n, c0, ws);
        if (solve_is_taken(n, c0, s, ws)) {
            mean = s.mean;
            standard_deviation = std::sqrt(std::max(s.variance, 0.0f));
            return KrigingOutcome::SOLVED;
        }
    }

    // The system as it stands is singular or ill-conditioned: it is built
    // again, divided by C0 (so that the pivot tolerance is relative to the
    // model's variance) and with the load on its diagonal.
    KrigingOutcome outcome = KrigingOutcome::SINGULAR;
    if (c0 > 0.0f && std::isfinite(c0)) {
        fill_kriging_system(x, y, z, tables, search, model, ws);
        load_kriging_system(n, static_cast<double>(c0), KRIGING_LOAD, ws);
        if (solve_kriging_system(n, ws) == 0) {
            const KrigingSums s = loaded_kriging_sums(n, c0, ws);
            if (solve_is_taken(n, c0, s, ws)) {
                mean = s.mean;
                standard_deviation = std::sqrt(std::max(s.variance, 0.0f));
                return KrigingOutcome::LOADED;
            }
            outcome = KrigingOutcome::ILL_CONDITIONED;
        }
    }
    // Still not solved: the cell is drawn without its neighbours.
    messages.console_free_format("kriging system is singular");
    mean = global_mean;
    standard_deviation = UNCONDITIONAL_STANDARD_DEVIATION(c0);
    return outcome;
}

}  // namespace vostik
