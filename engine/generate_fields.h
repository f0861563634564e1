#pragma once
// The realization loop of the generator: takes the data mean out of the
// measurements, and for every realization perturbs the measurements, draws
// the realization's seed, configures the simulation records and simulates,
// and stores the realization with the data mean added back.
#include <cstdint>
#include <vector>

#include "engine/additive_uniform.h"
#include "engine/covariance_table.h"
#include "engine/minstd.h"
#include "engine/simulate_realization.h"
#include "engine/simulation_messages.h"

namespace vostik {

// The data mean: every value divided by c = max(NB_MEAS, 1) before it is
// added, in double precision (with NB_MEAS <= 0 the one value of the table).
double data_mean_of(std::int32_t NB_MEAS, const double* values);

// The progress step: 1 for up to 10 realizations, 10 for 11 to 100, 100 for
// 101 to 1000, and so on.
std::int64_t progress_step(std::int64_t K);

// The progress line of realization r out of K.
std::string progress_line(std::int32_t PROCESS_ID, std::int32_t r, std::int32_t K);

// One run's generator: the additive generator (its words carry from one
// realization to the next), the table and template built by the first
// realization, and the simulator with the records of the realization under
// way. The minimal standard generator is the caller's (ENGINE_MAIN seeds it
// with the run seed).
class FieldGenerator {
public:
    explicit FieldGenerator(MinstdGenerator& minstd,
                            SimulationMessages messages = DEFAULT_SIMULATION_MESSAGES());

    // Realizations first .. last into columns 1 .. last - first + 1 of
    // G_FIELDS and Y_FIELDS (N rows each, column after column; Y_FIELDS may
    // be null when no Y field is asked for, and is then left alone). coordinates:
    // R x 3 doubles (R = max(NB_MEAS, 1)), column after column, the columns
    // holding the coordinates along y, x and z; MEASUREMENT_COV: the packed
    // error covariance of order NB_MEAS (its diagonal is used); values: R
    // measured values. NMC is not used. Prints a progress line at every
    // progress_step-th realization. Throws SimulationStop for an unknown
    // COV_TYPE or Y_SCHEME, after its console message.
    void GENERATE_FIELDS(std::int32_t first, std::int32_t last, double SILL, double NUGGET,
                         double SHAPE_PARAM, double a1, double a2, double a3, double a1_lower,
                         double DX, double DY, double DZ, double theta_1, double theta_2,
                         double theta_3, std::int32_t COV_TYPE, std::int32_t NB_MEAS,
                         std::int32_t N, std::int32_t NX, std::int32_t NY, std::int32_t NZ,
                         std::int32_t NMC, const double* coordinates,
                         const double* MEASUREMENT_COV, const double* values,
                         std::int32_t PROCESS_ID, double* G_FIELDS, double* Y_FIELDS,
                         std::int32_t Y_SCHEME, double alpha);

    // Fills the records of one realization and simulates it into G_WORK and
    // Y_WORK. perturbed: NB_MEAS values; coordinates: NB_MEAS x 3 values,
    // column after column (y, x, z).
    void CONFIGURE_AND_SIMULATE(std::int32_t REALIZATION_SEED, std::int32_t NB_MEAS,
                                std::int32_t NX, std::int32_t NY, std::int32_t NZ, float DX,
                                float DY, float DZ, float NUGGET, float theta_1, float theta_2,
                                float theta_3, std::int32_t COV_TYPE, float SILL,
                                float SHAPE_PARAM, float a1, float a2, float a3, float a1_lower,
                                const float* perturbed, const float* coordinates, double* G_WORK,
                                double* Y_WORK, std::int32_t Y_SCHEME, double alpha,
                                std::int32_t realization);

    const SimulationTables& tables() const { return tables_; }
    const AdditiveGenerator& additive() const { return additive_; }
    const RealizationSimulator& simulator() const { return simulator_; }

    // What every realization of a call shares: the run parameters in the
    // precision the realization takes them, the centred measurements and the
    // result columns.
    struct RealizationInputs {
        std::int32_t NB_MEAS = 0, NX = 0, NY = 0, NZ = 0, COV_TYPE = 0, Y_SCHEME = 0;
        std::int32_t PROCESS_ID = 0;
        float DX = 0, DY = 0, DZ = 0, NUGGET = 0, theta_1 = 0, theta_2 = 0, theta_3 = 0;
        float SILL = 0, SHAPE_PARAM = 0, a1 = 0, a2 = 0, a3 = 0, a1_lower = 0;
        double alpha = 0.0;
        std::vector<float> coordinates;    // NB_MEAS x 3, single precision
        const double* values = nullptr;    // NB_MEAS measured values
        std::vector<double> error_variances;  // NB_MEAS
        double DATA_MEAN = 0.0;
        std::int64_t cells = 0, K = 0;
        double* G_FIELDS = nullptr;
        double* Y_FIELDS = nullptr;  // null when no Y field is held
    };

    // The number of threads that realizations run on: the threading
    // runtime's count (the machine's cores unless OMP_NUM_THREADS limits
    // it), at most one per realization.
    static int realization_threads(std::int64_t K);

private:
    // Realizations 1 .. K side by side on `threads` threads, each from its
    // own start (seed, perturbed measurements and generator states taken
    // ahead in one pass), with results, console lines and the generators'
    // final states exactly those of the one-by-one loop.
    void GENERATE_FIELDS_SIDE_BY_SIDE(const RealizationInputs& in, int threads);

    MinstdGenerator& minstd_;
    SimulationMessages messages_;
    AdditiveGenerator additive_;   // ADDITIVE_GENERATOR_STATE, all words 0 at the start
    SimulationTables tables_;      // built by the first realization, then read only
    RealizationSimulator simulator_;
};

// The records of one realization, filled before it is simulated: the grid,
// the search settings, the covariance model and the measurements (perturbed
// values and coordinates in single precision, NB_MEAS each, the coordinate
// columns y, x, z one after the other). Sets word 1 of `additive` to
// REALIZATION_SEED and takes the 1000 warm-up draws. Throws SimulationStop
// for an unknown COV_TYPE, after its console message.
void CONFIGURE_REALIZATION(RealizationSimulator& s, AdditiveGenerator& additive,
                           const SimulationMessages& messages, std::int32_t REALIZATION_SEED,
                           std::int32_t NB_MEAS, std::int32_t NX, std::int32_t NY,
                           std::int32_t NZ, float DX, float DY, float DZ, float NUGGET,
                           float theta_1, float theta_2, float theta_3, std::int32_t COV_TYPE,
                           float SILL, float SHAPE_PARAM, float a1, float a2, float a3,
                           float a1_lower, const float* perturbed, const float* coordinates);

// The model code of an input COV_TYPE (1 exponential -> 2, 3 spherical -> 1,
// 4 Gaussian -> 3, 5 Matern -> 6, 6 and 7 TPV -> 7 and 8); 0 for any other.
std::int32_t model_code_of(std::int32_t COV_TYPE);

}  // namespace vostik
