/*
 * Supplies the real services behind EngineEnvironment: the local date as text, the CPU time of the
 * process, a wall-clock pause and the memory query. PLATFORM_ENVIRONMENT fills each member with
 * one of these, so code that takes an environment can be handed a different one in tests.
 */
#include "engine/platform_clock.h"

#include "engine/memory_available.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace vostik {

std::string local_date_text() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's tm instead of the shared static buffer that localtime uses.
    localtime_r(&now, &tm);
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    // Day and month names come from fixed English tables, not the locale; the % operators keep
    // each index inside its table.
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %04d", weekdays[tm.tm_wday % 7],
                  months[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
    return buf;
}

double process_cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Seconds and microseconds of user and system time are summed separately, and then the
    // microseconds are scaled: 2 s plus 300000 µs gives 2.3.
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

EngineEnvironment PLATFORM_ENVIRONMENT() {
    EngineEnvironment env;
    env.date_text = local_date_text;
    env.cpu_seconds = process_cpu_seconds;
    // Fractional seconds become a duration, so 0.25 waits a quarter of a second.
    env.pause = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    env.memory_available = MEMORY_AVAILABLE;
    return env;
}

}  // namespace vostik
