#pragma once
// The realization loop of the generator: takes the data mean out of the
// measurements, and for every realization perturbs the measurements, draws
// the realization's seed, configures the simulation records and simulates,
// and stores the realization with the data mean added back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/kriging/covariance_table.h"
#include "engine/input_parameters.h"
#include "engine/random/minstd.h"
#include "engine/random/realization_streams.h"
#include "engine/kriging/simulate_realization.h"
#include "engine/kriging/simulation_messages.h"

namespace vostik {

// The data mean: every value divided by c = max(NB_MEAS, 1) before it is
// added, in double precision (with NB_MEAS <= 0 the one value of the table).
double data_mean_of(std::int32_t NB_MEAS, const double* values);

// The progress step: 1 for up to 10 realizations, 10 for 11 to 100, 100 for
// 101 to 1000, and so on.
std::int64_t progress_step(std::int64_t K);

// The progress line of realization r out of K.
std::string progress_line(std::int32_t PROCESS_ID, std::int32_t r, std::int32_t K);

// The model code of an input COV_TYPE (1 exponential -> 2, 3 spherical -> 1,
// 4 Gaussian -> 3, 5 Matern -> 6, 6 and 7 TPV -> 7 and 8); 0 for any other.
std::int32_t model_code_of(std::int32_t COV_TYPE);

// The measurements of a run, in the caller's arrays. R = max(NB_MEAS, 1)
// rows: with no measurement the one row still gives the data mean.
struct MeasurementInputs {
    // R x 3, column after column: the coordinates along y, x and z (the
    // order of the measurement file).
    const double* coordinates = nullptr;
    // NB_MEAS error variances (not read when NB_MEAS <= 0).
    const double* error_variances = nullptr;
    // R measured values.
    const double* values = nullptr;
};

// What every realization of a run shares, in the precision the realization
// takes it: the double-precision run parameters rounded to single precision,
// the measurement coordinates likewise.
struct RealizationInputs {
    std::int32_t NB_MEAS = 0, NX = 0, NY = 0, NZ = 0, COV_TYPE = 0, Y_SCHEME = 0;
    float DX = 0, DY = 0, DZ = 0, NUGGET = 0, theta_1 = 0, theta_2 = 0, theta_3 = 0;
    float SILL = 0, SHAPE_PARAM = 0, a1 = 0, a2 = 0, a3 = 0, a1_lower = 0;
    double alpha = 0.0;
    // NB_MEAS x 3, column after column (y, x, z).
    std::vector<float> coordinates;
};

// The realization inputs of a run: p's parameters each rounded to nearest
// single precision; coordinates: R x 3 doubles as in MeasurementInputs (may
// be null when NB_MEAS <= 0).
RealizationInputs realization_inputs(const InputParameters& p, const double* coordinates);

// The records every realization of the run `in` shares: the grid, the
// search settings (an ellipsoid of six correlation lengths with the model's
// anisotropy), the covariance model with both rotation matrices, and, when
// COV_TYPE names a model, the covariance table and search template.
RunRecords build_run_records(const RealizationInputs& in);

// One run's generator: the records and working arrays its realizations
// share or take turns with, and the additive generator (its words carry
// from one realization to the next). The minimal standard generator is the
// caller's (ENGINE_MAIN seeds it with the run seed).
class FieldGenerator {
public:
    explicit FieldGenerator(MinstdGenerator& minstd,
                            SimulationMessages messages = DEFAULT_SIMULATION_MESSAGES());

    // Everything the realizations of run p take besides their results: the
    // run's records (table and template included) and the working arrays of
    // up to `threads` realizations side by side, one simulator each. A run
    // prepares before it deletes the previous outputs, so that a run the
    // memory cannot hold loses nothing. When the memory cannot give every
    // simulator its arrays, fewer simulators are kept (the results do not
    // depend on their number); returns how many, at least 1. Throws
    // std::bad_alloc when not even the records and one simulator fit.
    // coordinates: R x 3 doubles as in MeasurementInputs. GENERATE_FIELDS
    // prepares for realization_threads(K) threads when this was not called.
    int PREPARE(const InputParameters& p, const double* coordinates, int threads);

    // Realizations first .. last of the run p into columns 1 .. last - first
    // + 1 of G_FIELDS and Y_FIELDS (N rows each, column after column; N must
    // be p's cell count). Y_FIELDS may be null when no Y field is asked for,
    // and is then left alone. Prints a progress line at every
    // progress_step-th realization.
    //
    // The realizations run side by side, one per prepared simulator, each
    // from its own start (seed, perturbed measurements and generator states,
    // taken from the streams in realization order, at most
    // REALIZATIONS_IN_FLIGHT ahead of the first realization not yet put
    // out), with results, console lines and the generators' final states
    // exactly those of realizations made one after the other. Throws SimulationStop
    // for an unknown COV_TYPE or Y_SCHEME, after its console message.
    void GENERATE_FIELDS(std::int32_t first, std::int32_t last, const InputParameters& p,
                         const MeasurementInputs& measurements, std::int32_t N,
                         std::int32_t PROCESS_ID, double* G_FIELDS, double* Y_FIELDS);

    // One realization from its start: fills the records of `s` and
    // simulates into G_WORK and Y_WORK (centred). minstd and additive are the
    // realization's own generators, standing at start.minstd and
    // start.additive; they are left where the realization leaves them. The
    // generator must be prepared.
    void CONFIGURE_AND_SIMULATE(RealizationSimulator& s, const RealizationStart& start,
                                MinstdGenerator& minstd, AdditiveGenerator& additive,
                                const SimulationMessages& messages, double* G_WORK,
                                double* Y_WORK) const;

    const RunRecords& records() const { return records_; }
    const AdditiveGenerator& additive() const { return additive_; }
    // The simulators prepared (0 before PREPARE).
    int simulators() const { return static_cast<int>(simulators_.size()); }

    // The number of threads that realizations run on: the threading
    // runtime's count (the machine's cores unless OMP_NUM_THREADS limits
    // it), at most one per realization.
    static int realization_threads(std::int64_t K);

    // Realizations whose starts and console lines are held at once: the
    // bookkeeping of a run does not grow with its number of realizations.
    static constexpr std::int64_t REALIZATIONS_IN_FLIGHT = 1024;
    // Bytes a realization in flight holds besides its console lines: its
    // start (generator states and NB_MEAS perturbed values) and its slot.
    static std::int64_t bytes_per_realization_in_flight(std::int32_t NB_MEAS);

private:
    MinstdGenerator& minstd_;
    SimulationMessages messages_;
    AdditiveGenerator additive_;   // ADDITIVE_GENERATOR_STATE, all words 0 at the start
    RealizationInputs in_;
    RunRecords records_;           // set by PREPARE, then read only
    bool prepared_ = false;
    PathSortBuffer path_sort_;
    std::vector<std::unique_ptr<RealizationSimulator>> simulators_;
};

// The records of one realization, filled before it is simulated: the
// measurements (`perturbed`: NB_MEAS centred, perturbed values in double
// precision, each rounded to single precision here) and the search's count.
// Sets word 1 of `additive` to REALIZATION_SEED and takes the 1000 warm-up
// draws. Throws SimulationStop for an unknown COV_TYPE, after its console
// message.
void CONFIGURE_REALIZATION(RealizationSimulator& s, AdditiveGenerator& additive,
                           const SimulationMessages& messages, const RealizationInputs& in,
                           std::int32_t REALIZATION_SEED, const double* perturbed);

}  // namespace vostik
