/*
 * Keeps a per-thread stack of routine and source-name pairs. RoutineScope pushes a pair and its
 * destructor pops it. ACTIVE_ROUTINES turns the stack into traceback lines, innermost first, in
 * the columns of TRACEBACK_HEADER.
 */
#include "fileio/routine_trace.h"

#include <cstdio>
#include <cstring>

#include "fileio/failure.h"

namespace vostik::fileio {

namespace {

struct Frame {
    const char* routine;
    const char* source;
};

constexpr int MAX_FRAMES = 64;
thread_local Frame frames[MAX_FRAMES];
thread_local int depth = 0;

// The result points into the caller's string, so nothing is allocated.
const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string columns(const std::string& image, const char* pc, const char* routine,
                    const char* line, const char* source) {
    // "%-19.18s" cuts image and routine names to 18 characters and pads them to 19, leaving at
    // least one blank before the next column.
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-19.18s%-18s%-19.18s%-12s%s", image.c_str(), pc,
                  routine, line, source);
    return buf;
}

}  // namespace

RoutineScope::RoutineScope(const char* routine, const char* source) noexcept {
    // depth still counts past MAX_FRAMES so each destructor's decrement stays matched. Frames
    // beyond the 64th are simply not recorded.
    if (depth < MAX_FRAMES) frames[depth] = Frame{routine, base_name(source)};
    ++depth;
}

RoutineScope::~RoutineScope() { --depth; }

std::vector<std::string> ACTIVE_ROUTINES() {
    std::vector<std::string> lines;
    // Only the recorded frames are listed, even when nesting went deeper.
    const int shown = depth < MAX_FRAMES ? depth : MAX_FRAMES;
    for (int i = shown - 1; i >= 0; --i) {
        lines.push_back(columns(IMAGE_NAME(), "Unknown", frames[i].routine, "Unknown",
                                frames[i].source));
    }
    return lines;
}

std::string TRACEBACK_HEADER() {
    return columns("Image", "PC", "Routine", "Line", "Source");
}

}  // namespace vostik::fileio
