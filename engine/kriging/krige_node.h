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
    LOADED,           // solved only with KRIGING_LOAD on the diagonal
    SINGULAR,         // a pivot below 1e-7, with the load too
    ILL_CONDITIONED,  // solved, with the load too, to a result no correct solve gives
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

// The load, relative to C0, on the diagonal of a system that is singular
// or ill-conditioned as it stands: the system of a model whose neighbours
// carry a nugget of KRIGING_LOAD C0. Its smallest eigenvalue is then about
// KRIGING_LOAD C0 (the rounding of the single-precision covariances, some
// 2^-24 C0 / sqrt(3) in each, moves the eigenvalues of 100 neighbours by
// about 1e-6 C0), so that its pivots stay above the tolerance once the
// system is divided by C0. With it, smooth models without nugget (Gaussian
// and Matern 2.5 with ranges of 5 to 200 cells, 2-D and 3-D) follow their
// model as closely as with a nugget of 1e-6 of the sill, and no loaded
// system failed (up to a Gaussian range of 1000 cells).
inline constexpr double KRIGING_LOAD = 1e-5;

// A solve, as the system stands or loaded, is taken only where a nugget of
// NEGLIGIBLE_NUGGET C0 on the neighbours would not matter to it: where
// NEGLIGIBLE_NUGGET C0 sum_j w_j^2, the variance such a nugget would bring
// into the mean, is not above the kriging variance (taken as 0 where it is
// negative). Weights that large carry into the mean whatever the neighbours
// deviate from the model (after a loaded solve, by about the load) and the
// rounding of the single-precision covariances (up to 2^-24 C0 each, which
// brings at most 2^-24 C0 (sum_j |w_j|)^2 <= 6e-6 C0 sum_j w_j^2 into the
// variance, and far less where the errors take both signs); smooth models
// without nugget give such weights, and unchecked, their means grow along
// the path to many standard deviations. A loaded system that is positive
// definite has a variance of at least KRIGING_LOAD C0 sum_j w_j^2, ten times
// the bound.
// Valid systems stay far below it. The largest ratio of the two measured
// over some 22 million cells (2-D and 3-D grids, isotropic and anisotropic,
// ranges of 1 to 300 cells): 1.5e-4 for the exponential and spherical
// models without nugget; with a nugget of 1e-3 of the sill 6.8e-4 for the
// Gaussian model, 6.5e-4 for Matern (shapes 0.5 to 4), 1.3e-5 for the TPV
// with exponential modes, 4.3e-3 for the TPV with Gaussian modes (2H = 1.6,
// upper cut-off 300 cells) and 0.05 with 2H = 1.99.
inline constexpr double NEGLIGIBLE_NUGGET = 1e-6;
bool load_matters(float c0, double nugget, double weight_square_sum, float variance);

// The conditional mean and standard deviation of cell (ix, iy, iz) with
// centre (x, y, z) given the search.found neighbours of `search` (at least
// one), by simple kriging with mean 0. Covariances come from the table where
// the offset fits it and from the model otherwise.
//
// A system whose pivot falls below 1e-7 (one neighbour included), or whose
// solution fails kriging_result_is_sound or load_matters, is built again,
// divided by C0 and loaded with KRIGING_LOAD on its diagonal, and solved
// once more (LOADED). When that fails too (a pivot, or either check), the
// cell writes the console line "kriging system is singular" and gets mean =
// global_mean and standard deviation = sqrt(C0), C0 the zero-offset
// covariance: it is drawn without its neighbours. kriging_type is 0
// (simple kriging); no other type exists.
KrigingOutcome KRIGE_NODE(std::int32_t ix, std::int32_t iy, std::int32_t iz, float x, float y,
                          float z, std::int32_t kriging_type, float global_mean, float& mean,
                          float& standard_deviation, const SimulationTables& tables,
                          const NODE_SEARCH& search, const SgsModel& model,
                          KRIGING_WORKSPACE& workspace, const SimulationMessages& messages);

// The standard deviation of a cell drawn without conditioning: sqrt(C0),
// 0 when C0 is not positive.
float UNCONDITIONAL_STANDARD_DEVIATION(float zero_offset_covariance);

// The cells of one or more realizations whose kriging system could not be
// solved as it stands: solved with the load, or, failing that too, drawn
// without their neighbours (singular or ill-conditioned).
struct KrigingFallbacks {
    std::int64_t loaded = 0;
    std::int64_t singular = 0;
    std::int64_t ill_conditioned = 0;

    // The cells drawn without their neighbours.
    std::int64_t total() const { return singular + ill_conditioned; }
    void count(KrigingOutcome outcome);
    KrigingFallbacks& operator+=(const KrigingFallbacks& other);
};

// The line that reports the loaded systems of a run of `realizations`
// realizations, with the load, or an empty text when there were none.
std::string kriging_load_line(const KrigingFallbacks& fallbacks, std::int64_t realizations);

// The line that reports the cells of such a run drawn without their
// neighbours, or an empty text when there were none.
std::string kriging_fallback_line(const KrigingFallbacks& fallbacks, std::int64_t realizations);

}  // namespace vostik
