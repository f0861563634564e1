#pragma once
// The run parameters of a test's run description: any record with the
// fields nx .. alpha below, as the realization-loop tests keep them.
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

}  // namespace vostik_test
