#include "engine/memory_available.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace vostik {

namespace {

// The first number of a file, or -1 ("max" and missing files included).
std::int64_t read_number(const char* path) {
    std::ifstream in(path);
    std::int64_t value = -1;
    if (!(in >> value)) return -1;
    return value;
}

// Room left under the memory limit of the process's control group (v2, or
// v1), or -1 when there is no limit.
std::int64_t control_group_room() {
    struct Files { const char* limit; const char* usage; };
    const Files files[] = {
        {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/memory/memory.usage_in_bytes"},
    };
    for (const Files& f : files) {
        const std::int64_t limit = read_number(f.limit);
        // Unlimited groups show "max" or a value near 2^63.
        if (limit <= 0 || limit >= (std::int64_t{1} << 60)) continue;
        const std::int64_t usage = read_number(f.usage);
        if (usage < 0) continue;
        return std::max<std::int64_t>(0, limit - usage);
    }
    return -1;
}

// Room left under the address-space limit of the process (ulimit -v), or -1
// when there is none: the limit less the address space already mapped.
std::int64_t address_space_room() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = -1;
    if (!(statm >> pages) || pages < 0) return -1;
    const std::int64_t mapped = pages * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    const auto cap = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const auto lim = static_cast<std::int64_t>(std::min<std::uint64_t>(limit.rlim_cur, cap));
    return std::max<std::int64_t>(0, lim - mapped);
}

}  // namespace

std::int64_t MEMORY_AVAILABLE() {
    std::ifstream in("/proc/meminfo");
    if (!in) return -1;
    std::int64_t available_kb = -1, swap_free_kb = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        std::int64_t kb = 0;
        if (!(fields >> key >> kb)) continue;
        if (key == "MemAvailable:") available_kb = kb;
        if (key == "SwapFree:") swap_free_kb = kb;
    }
    if (available_kb < 0) return -1;
    std::int64_t available = (available_kb + swap_free_kb) * 1024;
    const std::int64_t room = control_group_room();
    if (room >= 0) available = std::min(available, room);
    const std::int64_t address_room = address_space_room();
    if (address_room >= 0) available = std::min(available, address_room);
    return available;
}

}  // namespace vostik
