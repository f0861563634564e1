#pragma once
// The run parameters and measurements of a test's run description: any
// record with the fields nx .. alpha below, as the realization-loop tests
// keep them.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/generate_fields.h"
#include "engine/input_parameters.h"

namespace vostik_test {

template <class Run>
vostik::InputParameters run_parameters_of(const Run& in) {
    vostik::InputParameters p;
    p.NX = in.nx, p.NY = in.ny, p.NZ = in.nz;
    p.DX = in.dx, p.DY = in.dy, p.DZ = in.dz;
    p.NB_MEAS = in.nb_meas;
    p.COV_TYPE = in.cov_type;
    p.SILL = in.sill, p.NUGGET = in.nugget, p.SHAPE_PARAM = in.shape;
    p.a1 = in.a1, p.a2 = in.a2, p.a3 = in.a3, p.a1_lower = in.a1_lower;
    p.theta_1 = in.t1, p.theta_2 = in.t2, p.theta_3 = in.t3;
    p.NMC = in.nmc;
    p.Y_SCHEME = in.y_scheme;
    p.alpha = in.alpha;
    return p;
}

// The measurement arrays of a test's rows, five values each (the
// coordinates along y, x and z, the value, the error variance): R =
// max(nb_meas, 1) rows as a run holds them.
struct MeasurementArrays {
    std::vector<double> coordinates, values, variances;
    vostik::MeasurementInputs inputs() const {
        return {coordinates.data(), variances.data(), values.data()};
    }
};

inline MeasurementArrays measurement_arrays(const std::vector<double>& rows, int nb_meas) {
    const auto R = static_cast<std::size_t>(std::max(nb_meas, 1));
    MeasurementArrays m;
    m.coordinates.resize(R * 3);
    m.values.resize(R);
    m.variances.assign(static_cast<std::size_t>(std::max(nb_meas, 0)), 0.0);
    for (std::size_t i = 0; i < R; ++i) {
        for (std::size_t c = 0; c < 3; ++c) m.coordinates[i + c * R] = rows[i * 5 + c];
        m.values[i] = rows[i * 5 + 3];
        if (i < m.variances.size()) m.variances[i] = rows[i * 5 + 4];
    }
    return m;
}

}  // namespace vostik_test
