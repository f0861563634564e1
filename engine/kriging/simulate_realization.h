#pragma once
// One realization of the Gaussian field G (and of Y on request) by
// sequential Gaussian simulation along a random path.
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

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

// All the mutable state of one realization: the records that configuration
// fills before it and that the simulation reads and writes. One simulator
// runs one realization at a time; several simulators can share one read-only
// SimulationTables.
class RealizationSimulator {
public:
    GRID_DEFINITION grid;
    ENGINE_SETTINGS settings;
    MEASUREMENT_SET measurements;
    SgsModel model;
    NODE_SEARCH search;
    KRIGING_WORKSPACE workspace;
    // The cells of the last realization whose kriging system was singular or
    // ill-conditioned (each drawn from the model's own distribution).
    KrigingFallbacks fallbacks;
    // When several simulators run side by side: held while the random path is
    // built, so that only one simulator at a time holds the path's sort keys
    // (16 bytes a cell). Null: no lock.
    std::mutex* path_lock = nullptr;

    // Fills G_WORK (and Y_WORK when Y_SCHEME > 0; otherwise it is zeroed,
    // and may be null)
    // with one centred realization in iEle order, N = grid.N cells each.
    // Builds `tables` when they are not built yet. The realization's seed is
    // word 1 of `additive`. Draws: the path keys from `minstd`, then per path
    // cell one additive draw for its value and, when Y_SCHEME > 0, one for its
    // Y multiplier.
    //
    // A cell holding a measurement keeps the measurement: its draws are still
    // taken, so every other cell sees the same draws, but its value stays.
    // A cell without neighbours, or whose kriging system is singular or
    // ill-conditioned (counted in `fallbacks`), is drawn with mean 0 and
    // standard deviation sqrt(C0).
    // Throws SimulationStop for a positive Y_SCHEME other than 1 and 2, after
    // the first cell's G draw and its message.
    void SIMULATE_REALIZATION(double* G_WORK, double* Y_WORK, std::int32_t Y_SCHEME, double alpha,
                              SimulationTables& tables,
                              MinstdGenerator& minstd, AdditiveGenerator& additive,
                              const SimulationMessages& messages);
};

}  // namespace vostik
