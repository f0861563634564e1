// Where a generator run stands, read from its console lines, and durations
// as a user reads them.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "frontend/project.h"

namespace vostik {

namespace {

// The words of `line`, split at blanks.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A count of one or more digits and nothing else.
bool read_count(const std::string& text, std::int64_t& value) {
    // At most 18 digits are read, so the value always fits an int64 without overflow. Empty text
    // or any non-digit returns false, and `value` may then hold a partial number.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// Only the two line forms below are taken, and any other line leaves `progress` untouched. A
// "Generating" line sets the total and resets done to 0. A "process" line is taken only when done
// is at most the total.
bool read_progress_line(const std::string& line, GeneratorProgress& progress) {
    const std::vector<std::string> w = words_of(line);
    std::int64_t a = 0, b = 0;
    // "Generating     40 random realizations"
    if (w.size() == 4 && w[0] == "Generating" && w[2] == "random" && w[3] == "realizations" &&
        read_count(w[1], a)) {
        progress.total = a;
        progress.done = 0;
        return true;
    }
    // "process   0: field n.                   10 out of                   40"
    if (w.size() == 8 && w[0] == "process" && w[1].size() > 1 && w[1].back() == ':' && w[2] == "field" &&
        w[3] == "n." && w[5] == "out" && w[6] == "of" && read_count(w[4], a) && read_count(w[7], b) && a <= b) {
        progress.done = a;
        progress.total = b;
        return true;
    }
    return false;
}

std::string elapsed_text(double seconds, bool tenths) {
    // Written this way, the test also catches NaN as well as negative values, and both are shown
    // as 0.
    if (!(seconds >= 0.0)) seconds = 0.0;
    char s[64];
    // Without tenths the seconds are truncated, so 59.9 shows as "59 s".
    if (!tenths && seconds < 60.0) {
        std::snprintf(s, sizeof s, "%d s", static_cast<int>(seconds));
        return s;
    }
    // The cut is at 59.95 rather than 60 because "%.1f" would round anything from 59.95 up to
    // "60.0 s". Such a value goes on to the minute form: 59.96 rounds to 60, which shows as "1 min
    // 00 s".
    if (tenths && seconds < 59.95) {
        std::snprintf(s, sizeof s, "%.1f s", seconds);
        return s;
    }
    const long long whole = tenths ? std::llround(seconds) : static_cast<long long>(seconds);
    // For example, 3725 seconds gives h 1, min 2, sec 5, which shows as "1 h 02 min 05 s".
    const long long h = whole / 3600, min = whole / 60 % 60, sec = whole % 60;
    if (h == 0)
        std::snprintf(s, sizeof s, "%lld min %02lld s", min, sec);
    else
        std::snprintf(s, sizeof s, "%lld h %02lld min %02lld s", h, min, sec);
    return s;
}

std::string end_of_run_text(std::int32_t nmc, std::int32_t realization_option, double seconds) {
    const std::string count = std::to_string(nmc) + (nmc == 1 ? " realization" : " realizations");
    const std::string time = elapsed_text(seconds, true);
    // Only options 1 and 2 name a realization file, and any other option value gives the "no
    // realization file" wording.
    if (realization_option == 1) return count + " written to G_Fields.out in " + time + ".";
    if (realization_option == 2) return count + " written to G_Fields_unfmt.out in " + time + ".";
    return count + " generated in " + time + "; the output options ask for no realization file.";
}

}  // namespace vostik
