#pragma once
// The list of active routines shown in the traceback of a failure.
//
// A routine that should appear in a traceback opens a ROUTINE_SCOPE at its
// start:
//
//     void READ_INPUT(...) {
//         fileio::RoutineScope scope("READ_INPUT", __FILE__);
//         ...
//     }
//
// The scope is pushed on a per-thread stack and popped when it ends; a
// RunTimeError copies the stack when it is raised. Pushing and popping do not
// allocate; keep scopes out of per-cell loops all the same.
#include <string>
#include <vector>

namespace vostik::fileio {

class RoutineScope {
public:
    RoutineScope(const char* routine, const char* source) noexcept;
    ~RoutineScope();
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;
};

// The traceback lines of the calling thread's active routines, innermost
// first: image, PC, routine, line and source in the columns of the header.
std::vector<std::string> ACTIVE_ROUTINES();

// The traceback header line.
std::string TRACEBACK_HEADER();

}  // namespace vostik::fileio
