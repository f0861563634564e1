/*
 * Computes the kriging mean and standard deviation at one node from the neighbours a search has
 * found. It fills a packed covariance matrix and a right-hand side from the precomputed covariance
 * table, falling back to the model for offsets the table lacks. It then solves for the weights.
 * The mean is the weighted sum of the neighbour values, and the variance is the zero-offset
 * covariance less each weight times its right-hand side. A singular system yields the global mean
 * and the unconditional deviation instead.
 */
#include "engine/krige_node.h"

#include <algorithm>
#include <cmath>

#include "engine/solve_packed_system.h"

namespace vostik {

// Returns zero for a non-positive covariance, so the fallback never takes the root of a negative
// number; for example, 4 gives 2 and -0.1 gives 0.
float UNCONDITIONAL_STANDARD_DEVIATION(float zero_offset_covariance) {
    return zero_offset_covariance > 0.0f ? std::sqrt(zero_offset_covariance) : 0.0f;
}

void KRIGE_NODE(std::int32_t /*ix*/, std::int32_t /*iy*/, std::int32_t /*iz*/, float x, float y,
                float z, std::int32_t /*kriging_type*/, float global_mean, float& mean,
                float& standard_deviation, const SimulationTables& tables,
                const NODE_SEARCH& search, SgsModel& model, KRIGING_WORKSPACE& ws,
                const SimulationMessages& messages) {
    const COVARIANCE_TABLE& table = tables.table;
    const SEARCH_TEMPLATE& tmpl = tables.search_template;
    const std::int32_t n = search.found;
    double* a = ws.matrix.data();

    // The system: covariances among the neighbours (packed upper triangle)
    // and between each neighbour and the target. A neighbour's offset from
    // the target is its template offset, so offsets between cells are
    // differences of template offsets.
    if (tables.covers_grid) {
        // Every pair is a table read: the position of offset (cell j - cell i)
        // is the zero offset's position plus the difference of the two
        // neighbours' linear offsets.
        const std::int64_t sx = table.size_x(), sxy = sx * table.size_y();
        // t0 points at the zero offset, so t0[d] is the covariance at linear offset d. No bounds
        // are checked here, so this path relies on covers_grid meaning that every difference of
        // template offsets lies inside the table.
        const float* t0 = table.values.data() + table.position(0, 0, 0);
        std::int64_t* lin = ws.linear_offsets.data();
        for (std::int32_t j = 0; j < n; ++j) {
            const auto tj = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(j)]);
            // Linear offset = di + sx*dj + sx*sy*dk. For example, with sx = 5 and sy = 4, template
            // offset (1, 2, 0) gives 1 + 10 + 0 = 11.
            lin[j] = tmpl.di[tj] + sx * tmpl.dj[tj] + sxy * tmpl.dk[tj];
        }
        for (std::int32_t j = 0; j < n; ++j) {
            ws.values[static_cast<std::size_t>(j)] = search.value[static_cast<std::size_t>(j)];
            double* column = a + packed_index(1, j + 1);
            const float* tj = t0 + lin[j];
            // tj[-lin[i]] reads t0[lin[j] - lin[i]], the covariance at offset (neighbour j -
            // neighbour i); only i <= j is filled, which is the upper triangle.
            for (std::int32_t i = 0; i <= j; ++i) column[i] = static_cast<double>(tj[-lin[i]]);
            // The right-hand side uses the negated template offset, the offset from the neighbour
            // back to the target.
            const double r = static_cast<double>(t0[-lin[j]]);
            ws.rhs[static_cast<std::size_t>(j)] = r;
            // rhs_copy keeps the right-hand side for the variance, because rhs is handed to the
            // solver writable.
            ws.rhs_copy[static_cast<std::size_t>(j)] = r;
        }
    } else {
        for (std::int32_t j = 0; j < n; ++j) {
            const auto tj = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(j)]);
            const std::int32_t oxj = tmpl.di[tj], oyj = tmpl.dj[tj], ozj = tmpl.dk[tj];
            ws.values[static_cast<std::size_t>(j)] = search.value[static_cast<std::size_t>(j)];
            double* column = a + packed_index(1, j + 1);
            for (std::int32_t i = 0; i <= j; ++i) {
                const auto ti = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(i)]);
                const std::int32_t dx = oxj - tmpl.di[ti], dy = oyj - tmpl.dj[ti],
                                   dz = ozj - tmpl.dk[ti];
                float c;
                // Pairs whose offset falls outside the table use the model at the two neighbours'
                // coordinates instead.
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
                column[i] = static_cast<double>(c);
            }
            float r;
            if (table.covers(-oxj, -oyj, -ozj)) {
                r = table.at(-oxj, -oyj, -ozj);
            } else {
                r = model.covariance(x, y, z, search.x[static_cast<std::size_t>(j)],
                                     search.y[static_cast<std::size_t>(j)],
                                     search.z[static_cast<std::size_t>(j)]);
            }
            ws.rhs[static_cast<std::size_t>(j)] = static_cast<double>(r);
            ws.rhs_copy[static_cast<std::size_t>(j)] = static_cast<double>(r);
        }
    }

    std::int32_t status = 0;
    // A single equation is divided directly, with status 1 standing for a pivot below the shared
    // tolerance.
    if (n == 1) {
        // One equation: the same pivot test as larger systems.
        if (std::fabs(a[0]) < PACKED_PIVOT_TOLERANCE) {
            status = 1;
        } else {
            ws.weights[0] = ws.rhs[0] / a[0];
        }
    } else {
        SOLVE_PACKED_SYSTEM(1, n, 1, a, ws.rhs.data(), ws.weights.data(), status);
    }

    const float c0 = ws.zero_offset_covariance;
    // On a singular system the weights are not used; the node gets the global mean and the
    // deviation from the zero-offset covariance alone.
    if (status != 0) {
        messages.console_free_format("kriging system is singular");
        mean = global_mean;
        standard_deviation = UNCONDITIONAL_STANDARD_DEVIATION(c0);
        return;
    }

    // Both sums accumulate in single precision in neighbour order, with each double weight cast to
    // float first.
    float m = 0.0f, explained = 0.0f;
    for (std::int32_t j = 0; j < n; ++j) {
        const double w = ws.weights[static_cast<std::size_t>(j)];
        m += static_cast<float>(w) * ws.values[static_cast<std::size_t>(j)];
        explained += static_cast<float>(w * ws.rhs_copy[static_cast<std::size_t>(j)]);
    }
    const float variance = c0 - explained;
    mean = m;
    // A variance that rounds below zero is clamped, so the result is 0 rather than NaN.
    standard_deviation = std::sqrt(std::max(variance, 0.0f));
}

}  // namespace vostik
