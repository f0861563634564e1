#pragma once
// Simple kriging of one cell from the neighbours the search found.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/kriging/augmented_elimination.h"
#include "engine/kriging/covariance_table.h"
#include "engine/kriging/sgs_model.h"
#include "engine/kriging/sgs_records.h"
#include "engine/kriging/simulation_messages.h"

namespace vostik {

// The kriging system of one cell, rewritten for every cell. One per
// simulator. (The rotation matrices live with the model, SgsModel.) The
// matrix and the right-hand side are held together as the rows of the
// augmented matrix in the solver's own layout (see augmented_elimination.h):
// covariance (i, j), i <= j, at row i, column j, the right-hand side in
// column n.
struct KRIGING_WORKSPACE {
    // One equation per neighbour the search may find.
    static constexpr std::int32_t MAX_EQUATIONS = NODE_SEARCH::CAPACITY;
    static_assert(MAX_EQUATIONS <= AUGMENTED_MAX_EQUATIONS,
                  "the solver takes every system the workspace holds");
    AugmentedStorage system{MAX_EQUATIONS};        // overwritten by the solver
    std::array<double, MAX_EQUATIONS> rhs_copy{};
    std::array<double, MAX_EQUATIONS> weights{};
    std::array<float, MAX_EQUATIONS> values{};     // neighbour values
    float zero_offset_covariance = 0.0f;           // MAX_COVARIANCE, nugget included
    std::array<std::int32_t, MAX_EQUATIONS> linear_offsets{};  // neighbours' table offsets
};

// The conditional mean and standard deviation of cell (ix, iy, iz) with
// centre (x, y, z) given the search.found neighbours of `search` (at least
// one), by simple kriging with mean 0. Covariances come from the table where
// the offset fits it and from the model otherwise.
//
// A system whose pivot falls below 1e-7 (one neighbour included) writes the
// console line "kriging system is singular" and gives mean = global_mean and
// standard deviation = sqrt(C0), C0 the zero-offset covariance: the cell is
// then drawn from the model's own distribution. kriging_type is 0 (simple
// kriging); no other type exists.
void KRIGE_NODE(std::int32_t ix, std::int32_t iy, std::int32_t iz, float x, float y, float z,
                std::int32_t kriging_type, float global_mean, float& mean, float& standard_deviation,
                const SimulationTables& tables, const NODE_SEARCH& search, const SgsModel& model,
                KRIGING_WORKSPACE& workspace, const SimulationMessages& messages);

// The standard deviation of a cell drawn without conditioning: sqrt(C0),
// 0 when C0 is not positive.
float UNCONDITIONAL_STANDARD_DEVIATION(float zero_offset_covariance);

}  // namespace vostik
