#pragma once
// The generation part of a run, after the inputs are read and the old
// outputs deleted: the one-second pause, the realization arrays G_FIELDS and
// Y_FIELDS, and the generation of every realization.
#include "engine/engine_main.h"

namespace vostik {

// Pauses one second (run.env.pause), allocates run.G_FIELDS and then, when
// Y_SCHEME > 0, run.Y_FIELDS (left empty otherwise), N x max(NMC, 0) doubles
// each, the size formed in 64 bits (error 179 when the byte count overflows,
// 41 when the memory cannot hold them), and calls GENERATE_FIELDS for
// realizations 1 to NMC with the run's parameters and measurements. Console
// and run-log lines go to the console unit and DEBUG_UNIT.
void GENERATE_RUN_FIELDS(EngineRun& run);

}  // namespace vostik
