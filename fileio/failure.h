#pragma once
// The one failure path of both programs.
//
// No open, read, write or memory request asks for a status: when one fails,
// the routine that met the failure calls RAISE with the error number, the
// file number and the file name. RAISE throws a RunTimeError that carries the
// message and a snapshot of the active routines (see routine_trace.h); the
// program's top level (RUN_PROGRAM) catches it, writes
//
//     forrtl: severe (N): <text with unit and file put in>
//     <optional detail line naming the line, row or field>
//     Image              PC                Routine            Line        Source
//     <one line per active routine, innermost first>
//
// to standard error, flushes and closes every open file and returns N as the
// exit status. Nothing but the top level ends the process, so tests call the
// routines directly and catch RunTimeError.
//
// A program that stops on its own (a refused input) throws ProgramStop with
// its message and status; RUN_PROGRAM writes the message, closes every file
// and returns the status.
//
// Error 63 (a value too wide for its output field) is not fatal: the field is
// filled with asterisks, REPORT_OUTPUT_CONVERSION writes the one line
// "forrtl: error (63): output conversion error, unit %d, file %s" to standard
// error and the program goes on.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vostik::fileio {

// Error numbers of the run-time.
enum ErrorNumber : int {
    END_OF_FILE = 24,
    FILE_NOT_FOUND = 29,
    OPEN_FAILURE = 30,
    WRITE_ERROR = 38,
    READ_ERROR = 39,
    INSUFFICIENT_MEMORY = 41,
    FILE_NAME_ERROR = 43,
    LIST_DIRECTED_SYNTAX = 59,
    OUTPUT_CONVERSION = 63,
    INPUT_CONVERSION = 64,
    ARRAY_SIZE_OVERFLOW = 179,
    INTERRUPT = 200,
};

// File numbers and names of the text variables that serve as files.
inline constexpr int INTERNAL_UNIT = -5;
inline constexpr const char* INTERNAL_FORMATTED_READ = "Internal Formatted Read";
inline constexpr const char* INTERNAL_LIST_DIRECTED_READ = "Internal List-Directed Read";
inline constexpr const char* INTERNAL_FORMATTED_WRITE = "Internal Formatted Write";
// Standard output.
inline constexpr int CONSOLE_UNIT = 6;

// The message text of error N, with "%d" and "%s" still in it.
std::string_view ERROR_TEXT(int number);
// The message text of error N with the unit put in for "%d" and the file
// name for "%s".
std::string ERROR_MESSAGE(int number, int unit, std::string_view file);

class RunTimeError : public std::exception {
public:
    RunTimeError(int number, int unit, std::string file, std::string detail);
    int number() const { return number_; }
    int unit() const { return unit_; }
    const std::string& file() const { return file_; }
    // An extra line for the user (which line, row or field), may be empty.
    const std::string& detail() const { return detail_; }
    // The same error with another detail line (same traceback).
    RunTimeError with_detail(std::string detail) const {
        RunTimeError copy = *this;
        copy.detail_ = std::move(detail);
        return copy;
    }
    // "forrtl: severe (N): " and the message.
    const char* what() const noexcept override { return first_line_.c_str(); }
    // Everything RUN_PROGRAM writes to standard error, lines ending in '\n'.
    std::string report() const;

private:
    int number_;
    int unit_;
    std::string file_;
    std::string detail_;
    std::string first_line_;
    std::vector<std::string> traceback_;
};

// Raises error `number` on `unit` and `file`; `detail` is an optional line
// that names the offending line, row or field.
[[noreturn]] void RAISE(int number, int unit, std::string_view file, std::string detail = {});
// Raises an error without unit and file (41 and 179).
[[noreturn]] void RAISE(int number);

// The system's reason for a failure on a file, as the detail line gives it:
// "G_Fields.out: No space left on device" for ENOSPC.
std::string SYSTEM_REASON(std::string_view file, int system_error);
// Raises error `number` on `unit` and `file` with the system's reason for
// `system_error` (an errno value) as the detail line.
[[noreturn]] void RAISE_WITH_REASON(int number, int unit, std::string_view file, int system_error);

// A stop of the program on its own: `message` (may be empty) goes to
// standard error (to standard output when `to_console` is set), then every
// file is flushed and closed and the program ends with `status`.
class ProgramStop : public std::exception {
public:
    ProgramStop(int status, std::string message, bool to_console = false)
        : status_(status), message_(std::move(message)), to_console_(to_console) {}
    int status() const { return status_; }
    const std::string& message() const { return message_; }
    bool to_console() const { return to_console_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int status_;
    std::string message_;
    bool to_console_;
};

// Writes "forrtl: error (63): output conversion error, unit U, file F" to
// standard error; the caller has filled the field with asterisks and goes on.
void REPORT_OUTPUT_CONVERSION(int unit, std::string_view file);

// The text with its control characters shown as escapes ("\r", "\t",
// "\x1b"), line ends kept: what a message quotes from an input file cannot
// move the cursor or recolour the terminal. Other bytes are kept as they are.
std::string visible_text(std::string_view text);

// Writes text to standard error at once (unbuffered).
void WRITE_STANDARD_ERROR(std::string_view text);

// The top level of a program: installs the console interrupt handler, runs
// `body`, and turns its end into an exit status: 0 at a normal end,
// N for a RunTimeError (message and traceback on standard error), the status
// of a ProgramStop (its message), 41 for an allocation the memory cannot
// satisfy, 179 for an array size that overflows. Every open file is flushed
// and closed on every path. `image` names the program in the traceback.
int RUN_PROGRAM(std::string_view image, const std::function<int()>& body);

// The program name shown in the traceback ("vostik_engine").
void SET_IMAGE_NAME(std::string_view image);
const std::string& IMAGE_NAME();

}  // namespace vostik::fileio
