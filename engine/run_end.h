#pragma once
// The end of a normal run (steps 18 to 20 of the run sequence): the date
// text and the process CPU time are taken, then the run log gets its end
// lines and the console the elapsed-time line.
#include "engine/platform_clock.h"

namespace vostik {

// Takes the date text, then the process CPU time, and writes the end lines
// on the run log (DEBUG_UNIT, which must be open) and the console
// (WRITE_RUN_LOG_END). The elapsed time is CPU minutes of this process since
// cpu_start, user plus kernel time, so pauses and waiting for other processes
// do not count. Returns the elapsed minutes.
double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start);

}  // namespace vostik
