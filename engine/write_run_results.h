#pragma once
// Steps 16 to 20 of the run sequence, after every realization is generated:
// the realization files, the ensemble statistics with Grid.out and the
// statistics files, then the end lines of the run log and the console.
#include <vector>

#include "engine/engine_main.h"

namespace vostik {

// G_FIELDS and Y_FIELDS hold run.N rows by NMC columns (Y_FIELDS may be
// empty when Y_SCHEME <= 0). G_FIELDS is released once the statistics sums
// are taken, Y_FIELDS too when Y_SCHEME > 0.
void WRITE_RUN_RESULTS(EngineRun& run, std::vector<double>& G_FIELDS,
                       std::vector<double>& Y_FIELDS);

}  // namespace vostik
