#pragma once
// The platform services of a run, replaceable so that tests can pin a whole
// run log: the local date text, the process CPU time and the pause.
#include <cstdint>
#include <functional>
#include <string>

namespace vostik {

struct EngineEnvironment {
    // 24 characters: "Wed Jul 24 14:16:02 2019" (English names, day of the
    // month with a leading zero, 24-hour clock).
    std::function<std::string()> date_text;
    // CPU seconds of this process, user plus kernel time.
    std::function<double()> cpu_seconds;
    // Waits the given wall-clock seconds.
    std::function<void(double)> pause;
    // Bytes a new request can still be given, -1 when unknown; not set: no
    // test before the realization arrays are allocated.
    std::function<std::int64_t()> memory_available;
};

// The real clock, CPU time and pause.
EngineEnvironment PLATFORM_ENVIRONMENT();

std::string local_date_text();
double process_cpu_seconds();

}  // namespace vostik
