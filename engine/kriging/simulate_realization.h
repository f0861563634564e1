#pragma once
// One realization of the Gaussian field G (and of Y on request) by
// sequential Gaussian simulation along a random path.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/random/additive_uniform.h"
#include "engine/kriging/covariance_table.h"
#include "engine/kriging/krige_node.h"
#include "engine/random/minstd.h"
#include "engine/kriging/sgs_model.h"
#include "engine/kriging/sgs_records.h"
#include "engine/kriging/simulation_messages.h"
#include "fileio/failure.h"

namespace vostik {

// The stop of a run on a setting the simulation cannot use (an unknown
// covariance model or Y scheme): the message is already on the console
// (and in the run log where asked); the program ends as at a normal stop,
// exit status 0 with no text of its own.
class SimulationStop : public fileio::ProgramStop {
public:
    explicit SimulationStop(std::string text) : fileio::ProgramStop(0, ""), text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// What every realization of a run shares: the grid, the search settings,
// the covariance model with its rotation matrices, and the covariance table
// and search template. Set once before the first realization, then only read,
// by every thread at once.
struct RunRecords {
    GRID_DEFINITION grid;
    ENGINE_SETTINGS settings;
    SgsModel model;
    SimulationTables tables;  // built when the model is known
    // The model's MODEL_CODE; 0 when the run's COV_TYPE names no model (the
    // first realization's configuration then stops the run).
    std::int32_t MODEL_CODE = 0;
};

// The random path's sort keys and cell numbers (16 bytes a cell): one buffer
// serves the simulators of a run in turn, so that only one path's keys are
// held at a time.
struct PathSortBuffer {
    std::mutex lock;
    std::vector<double> keys, cells;
};

// All the mutable state of one realization: the records that configuration
// fills before it (the measurements, the search's count), the working arrays
// of its cells, and the kriging workspace. One simulator runs one realization
// at a time; its arrays are taken once for the run's grid and serve every
// realization it runs. Several simulators share one RunRecords.
class RealizationSimulator {
public:
    MEASUREMENT_SET measurements;
    NODE_SEARCH search;
    KRIGING_WORKSPACE workspace;

    // Takes the working arrays for realizations of the run's grid: the path,
    // the value and flag of every cell, the search's map of the cells it may
    // take (when the template has a margin). `shared` is the path buffer
    // several simulators take turns with (held while a path is built); null:
    // a buffer of the simulator's own. Throws std::bad_alloc when the memory
    // cannot hold them.
    void reserve_for(const RunRecords& run, PathSortBuffer* shared = nullptr);
    // The bytes reserve_for takes for a grid of `cells` cells whose search
    // map covers `map_cells` cells, the path buffer not counted.
    static std::int64_t working_bytes(std::int64_t cells, std::int64_t map_cells);
    // The cells of the last realization whose kriging system could not be
    // solved as it stands: solved with the diagonal load, or drawn without
    // their neighbours.
    KrigingFallbacks fallbacks;

    // Fills G_WORK (and Y_WORK when Y_SCHEME > 0; otherwise it is zeroed,
    // and may be null) with one centred realization in iEle order,
    // run.grid.N cells each. The run's tables must be built. The
    // realization's seed is word 1 of `additive`. Draws: the path keys from
    // `minstd`, then per path cell one additive draw for its value and, when
    // Y_SCHEME > 0, one for its Y multiplier. Takes its working arrays first
    // when reserve_for was not called for this grid.
    //
    // A cell holding a measurement keeps the measurement: its draws are still
    // taken, so every other cell sees the same draws, but its value stays.
    // A cell without neighbours, or whose kriging system is singular or
    // ill-conditioned even with the diagonal load (counted in `fallbacks`,
    // like the loaded ones), is drawn with mean 0 and standard deviation
    // sqrt(C0).
    // Throws SimulationStop for a positive Y_SCHEME other than 1 and 2, after
    // the first cell's G draw and its message.
    void SIMULATE_REALIZATION(double* G_WORK, double* Y_WORK, std::int32_t Y_SCHEME, double alpha,
                              const RunRecords& run, MinstdGenerator& minstd,
                              AdditiveGenerator& additive, const SimulationMessages& messages);

private:
    std::int64_t reserved_cells_ = -1;
    std::vector<std::int32_t> path_;
    std::vector<float> field_;
    std::vector<std::uint8_t> flags_;
    std::vector<std::uint64_t> takeable_;
    PathSortBuffer* sort_ = nullptr;
    std::unique_ptr<PathSortBuffer> own_sort_;
};

}  // namespace vostik
