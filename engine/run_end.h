#pragma once
// The end of a normal run: the end lines of the run log Debug.info and the
// elapsed-time line on the console.
#include <string>
#include <string_view>

#include "engine/platform_clock.h"

namespace vostik {

// Takes the date text, then the process CPU time, and writes on the run log
// (DEBUG_UNIT, which must be open):
//
//     (four empty lines)
//          Normal Termination of the simulation
//     (empty line)
//          Elapsed Time:     0.25 min
//     (empty line)
//          Ending time ...........: Wed  24-Jul-2019  14:16:02
//
// and on the console an empty line and the same elapsed-time line. The
// elapsed time is CPU minutes of this process since cpu_start (user plus
// kernel time), so pauses and waiting for other processes do not count.
// Returns the elapsed minutes.
double WRITE_RUN_END(const EngineEnvironment& env, double cpu_start);

// The 26-character stamp cut from a 24-character date text
// ("Wed Jul 24 14:16:02 2019" -> "Wed  24-Jul-2019  14:16:02").
std::string RUN_END_STAMP(std::string_view date_text);

}  // namespace vostik
