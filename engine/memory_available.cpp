#include "engine/memory_available.h"

#include <fstream>
#include <sstream>
#include <string>

namespace vostik {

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
    return (available_kb + swap_free_kb) * 1024;
}

}  // namespace vostik
