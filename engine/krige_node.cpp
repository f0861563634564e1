#include "engine/krige_node.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/solve_packed_system.h"

namespace vostik {

namespace {

// The system pair by pair: from the table where the offset fits it, from the
// model otherwise.
void fill_pair_by_pair(const SimulationTables& tables, const NODE_SEARCH& search, SgsModel& model,
                       KRIGING_WORKSPACE& ws, float x, float y, float z) {
    const COVARIANCE_TABLE& table = tables.table;
    const SEARCH_TEMPLATE& tmpl = tables.search_template;
    const std::int32_t n = search.found;
    double* a = ws.matrix.data();
    for (std::int32_t j = 0; j < n; ++j) {
        const auto tj = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(j)]);
        const std::int32_t oxj = tmpl.di[tj], oyj = tmpl.dj[tj], ozj = tmpl.dk[tj];
        ws.values[static_cast<std::size_t>(j)] = search.value[static_cast<std::size_t>(j)];
        double* column = a + packed_index(1, j + 1);
        for (std::int32_t i = 0; i <= j; ++i) {
            const auto ti = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(i)]);
            const std::int32_t dx = oxj - tmpl.di[ti], dy = oyj - tmpl.dj[ti], dz = ozj - tmpl.dk[ti];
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

}  // namespace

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
    //
    // When every difference lies within the table (the usual case), a pair's
    // table position is the difference of the two neighbours' linear offset
    // codes from the zero-offset entry, and the system is filled by plain
    // reads; otherwise pair by pair, with the model where the table ends.
    std::array<std::int64_t, NODE_SEARCH::CAPACITY> code;
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    const std::int64_t sx = table.size_x(), sxy = table.size_x() * table.size_y();
    for (std::int32_t j = 0; j < n && j < NODE_SEARCH::CAPACITY; ++j) {
        const auto tj = static_cast<std::size_t>(search.entry[static_cast<std::size_t>(j)]);
        const std::int32_t o[3] = {tmpl.di[tj], tmpl.dj[tj], tmpl.dk[tj]};
        for (int d = 0; d < 3; ++d) {
            lo[d] = j == 0 ? o[d] : std::min(lo[d], o[d]);
            hi[d] = j == 0 ? o[d] : std::max(hi[d], o[d]);
        }
        code[static_cast<std::size_t>(j)] = o[0] + sx * o[1] + sxy * o[2];
    }
    if (n <= NODE_SEARCH::CAPACITY && hi[0] - lo[0] <= table.hx && hi[1] - lo[1] <= table.hy &&
        hi[2] - lo[2] <= table.hz) {
        const float* centre = table.values.data() + table.position(0, 0, 0);
        for (std::int32_t j = 0; j < n; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            ws.values[uj] = search.value[uj];
            double* column = a + packed_index(1, j + 1);
            const float* from_j = centre + code[uj];
            for (std::int32_t i = 0; i <= j; ++i) {
                column[i] = static_cast<double>(from_j[-code[static_cast<std::size_t>(i)]]);
            }
            const double r = static_cast<double>(centre[-code[uj]]);
            ws.rhs[uj] = r;
            ws.rhs_copy[uj] = r;
        }
    } else {
        fill_pair_by_pair(tables, search, model, ws, x, y, z);
    }

    std::int32_t status = 0;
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
    if (status != 0) {
        messages.console_free_format("kriging system is singular");
        mean = global_mean;
        standard_deviation = UNCONDITIONAL_STANDARD_DEVIATION(c0);
        return;
    }

    float m = 0.0f, explained = 0.0f;
    for (std::int32_t j = 0; j < n; ++j) {
        const double w = ws.weights[static_cast<std::size_t>(j)];
        m += static_cast<float>(w) * ws.values[static_cast<std::size_t>(j)];
        explained += static_cast<float>(w * ws.rhs_copy[static_cast<std::size_t>(j)]);
    }
    const float variance = c0 - explained;
    mean = m;
    standard_deviation = std::sqrt(std::max(variance, 0.0f));
}

}  // namespace vostik
