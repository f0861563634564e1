#pragma once
// Simple kriging of one cell from the neighbours the search found.
#include <array>
#include <cstdint>
#include <string>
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
    // The largest magnitude among the realization's (centred) measured
    // values: with sqrt(C0), the scale of what a conditional mean can be.
    float measured_magnitude = 0.0f;
    std::array<std::int32_t, MAX_EQUATIONS> linear_offsets{};  // neighbours' table offsets
};

// How the kriging system of a cell came out.
enum class KrigingOutcome {
    SOLVED,
    SINGULAR,         // a pivot below 1e-7
    ILL_CONDITIONED,  // solved, but to a result no correct solve gives
};

// A solve that passed the pivot test is taken only when its result is one a
// correct simple-kriging solve can give:
// - every weight, the mean and the variance finite;
// - the variance C0 - sum_j w_j r_j between 0 and C0, up to the rounding of
//   its single-precision sums, which is bounded by 2^-23 (n S + C0) with
//   S = sum_j |w_j r_j| (explained_magnitude);
// - the mean within MEAN_LIMIT times the larger of sqrt(C0) and the largest
//   measured magnitude: a correct solve's mean is normal with a variance of
//   at most C0 around what the measurements pull it to, and lies beyond 8
//   standard deviations once in 10^15 cells (well-posed runs stay below 4.1).
//   The bound holds for the whole realization, not against the neighbours'
//   values: a cell that fell back sits among neighbours it does not fit, and
//   means a few times larger than their neighbours would still grow from
//   cell to cell.
// Ill-conditioned systems (smooth models without nugget, cells far smaller
// than the correlation lengths) fail it: unchecked, their means run away
// along the path to 1e13 and beyond, or to Infinity.
inline constexpr double MEAN_LIMIT = 8.0;
bool kriging_result_is_sound(std::int32_t n, float c0, float mean, float variance,
                             double explained_magnitude, bool weights_finite,
                             float measured_magnitude);

// The conditional mean and standard deviation of cell (ix, iy, iz) with
// centre (x, y, z) given the search.found neighbours of `search` (at least
// one), by simple kriging with mean 0. Covariances come from the table where
// the offset fits it and from the model otherwise.
//
// A system whose pivot falls below 1e-7 (one neighbour included), or whose
// solution fails kriging_result_is_sound, writes the console line "kriging
// system is singular" and gives mean = global_mean and standard deviation =
// sqrt(C0), C0 the zero-offset covariance: the cell is then drawn from the
// model's own distribution. kriging_type is 0 (simple kriging); no other
// type exists.
KrigingOutcome KRIGE_NODE(std::int32_t ix, std::int32_t iy, std::int32_t iz, float x, float y,
                          float z, std::int32_t kriging_type, float global_mean, float& mean,
                          float& standard_deviation, const SimulationTables& tables,
                          const NODE_SEARCH& search, const SgsModel& model,
                          KRIGING_WORKSPACE& workspace, const SimulationMessages& messages);

// The standard deviation of a cell drawn without conditioning: sqrt(C0),
// 0 when C0 is not positive.
float UNCONDITIONAL_STANDARD_DEVIATION(float zero_offset_covariance);

// The cells of one or more realizations whose kriging system could not be
// solved reliably, and which were drawn from the model's own distribution.
struct KrigingFallbacks {
    std::int64_t singular = 0;
    std::int64_t ill_conditioned = 0;

    std::int64_t total() const { return singular + ill_conditioned; }
    void count(KrigingOutcome outcome);
    KrigingFallbacks& operator+=(const KrigingFallbacks& other);
};

// The line that reports the fallbacks of a run of `realizations`
// realizations, or an empty text when there were none.
std::string kriging_fallback_line(const KrigingFallbacks& fallbacks, std::int64_t realizations);

}  // namespace vostik
