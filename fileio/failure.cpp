/*
 * Turns any failure in the program into a message and an exit status. RAISE and its variants throw
 * a RunTimeError whose constructor builds the message from the error number and records the active
 * routines at that moment. RUN_PROGRAM runs the body and catches RunTimeError, ProgramStop and the
 * standard allocation errors. For each it writes to standard error or the console, notes the
 * message in the run log when one is open, and calls CLOSE_ALL_FILES. The image name is kept in
 * one function-local static, which SET_IMAGE_NAME replaces and IMAGE_NAME reads.
 */
#include "fileio/failure.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "fileio/interrupt.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"
#include "fileio/text_file.h"

namespace vostik::fileio {

namespace {

// A function-local static is built on first use, so the name exists whatever order static objects
// are initialized in.
std::string& image_name() {
    static std::string name = "vostik";
    return name;
}

}  // namespace

void SET_IMAGE_NAME(std::string_view image) { image_name() = std::string(image); }
const std::string& IMAGE_NAME() { return image_name(); }

std::string_view ERROR_TEXT(int number) {
    switch (number) {
        case END_OF_FILE: return "end-of-file during read, unit %d, file %s";
        case FILE_NOT_FOUND: return "file not found, unit %d, file %s";
        case OPEN_FAILURE: return "open failure, unit %d, file %s";
        case WRITE_ERROR: return "error during write, unit %d, file %s";
        case READ_ERROR: return "error during read, unit %d, file %s";
        case INSUFFICIENT_MEMORY: return "insufficient virtual memory";
        case FILE_NAME_ERROR: return "file name specification error, unit %d, file %s";
        case LIST_DIRECTED_SYNTAX: return "list-directed I/O syntax error, unit %d, file %s";
        case OUTPUT_CONVERSION: return "output conversion error, unit %d, file %s";
        case INPUT_CONVERSION: return "input conversion error, unit %d, file %s";
        case ARRAY_SIZE_OVERFLOW: return "Cannot allocate array - overflow on array size calculation.";
        case INTERRUPT: return "program aborting due to %s event";
        default: return "unknown error, unit %d, file %s";
    }
}

// Only the pairs "%d" and "%s" are replaced; a '%' followed by anything else, or at the very end,
// is copied unchanged. Error 29 with unit 1 and file "a.dat" gives "file not found, unit 1, file
// a.dat".
std::string ERROR_MESSAGE(int number, int unit, std::string_view file) {
    const std::string_view text = ERROR_TEXT(number);
    std::string out;
    out.reserve(text.size() + file.size() + 12);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
            out += std::to_string(unit);
            ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            out += file;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// first_line_ reads the member file_, not the parameter, which has been moved from by then. This
// works because members initialize in declaration order and file_ comes first. The traceback is
// captured where the error is constructed, not where it is caught.
RunTimeError::RunTimeError(int number, int unit, std::string file, std::string detail)
    : number_(number),
      unit_(unit),
      file_(std::move(file)),
      detail_(std::move(detail)),
      first_line_("forrtl: severe (" + std::to_string(number) + "): " +
                  ERROR_MESSAGE(number, unit, file_)),
      traceback_(ACTIVE_ROUTINES()) {}

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Line feeds and every byte from 0x20 up pass unchanged, except DEL, so bytes of 0x80 and
        // above are kept. Carriage return and tab become two-character escapes. Any other control
        // byte becomes "\x" and two lowercase hex digits: 0x1b gives "\x1b".
        if (c == '\n' || (c >= 0x20 && c != 0x7F)) {
            out += ch;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string RunTimeError::report() const {
    // The first line and the detail are escaped; the traceback lines are appended as they are.
    std::string r = visible_text(first_line_) + "\n";
    if (!detail_.empty()) r += visible_text(detail_) + "\n";
    r += TRACEBACK_HEADER() + "\n";
    for (const auto& line : traceback_) r += line + "\n";
    return r;
}

void RAISE(int number, int unit, std::string_view file, std::string detail) {
    // The file name is copied into an owned string because the exception outlives the caller's
    // view.
    throw RunTimeError(number, unit, std::string(file), std::move(detail));
}

void RAISE(int number) { throw RunTimeError(number, 0, std::string(), std::string()); }

std::string SYSTEM_REASON(std::string_view file, int system_error) {
    return std::string(file) + ": " + std::strerror(system_error);
}

void RAISE_WITH_REASON(int number, int unit, std::string_view file, int system_error) {
    RAISE(number, unit, file, SYSTEM_REASON(file, system_error));
}

void WRITE_STANDARD_ERROR(std::string_view text) {
    // Console lines written so far come first.
    try {
        // A failure to flush the console is swallowed so that it cannot keep the error text from
        // being written.
        CONSOLE().flush();
    } catch (...) {
    }
    // Partial writes and writes interrupted by a signal (EINTR) are resumed until every byte is
    // out; any other write error drops the rest silently.
    while (!text.empty()) {
        const ssize_t k = ::write(STDERR_FILENO, text.data(), text.size());
        if (k < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(k));
    }
}

void REPORT_OUTPUT_CONVERSION(int unit, std::string_view file) {
    WRITE_STANDARD_ERROR("forrtl: error (63): " + ERROR_MESSAGE(OUTPUT_CONVERSION, unit, file) +
                         "\n");
}

namespace {

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that
// no file the program opens takes the place of standard input, output or
// error.
void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // A descriptor is skipped when fcntl succeeds, meaning it is open, or fails for a reason
        // other than EBADF.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // open takes the lowest free descriptor, which is usually fd itself; only when it is
        // another one is it duplicated onto fd and closed.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// Why the program ended badly, after the run log's records, when a run log
// is open: an empty record, "Abnormal termination of the simulation" and
// the lines of the message. Nothing stops it (a full disk loses the lines).
void note_in_run_log(std::string_view message) {
    TextFile* log = TextFile::RUN_LOG();
    // Nothing is written when no run log is open or the message is empty.
    if (log == nullptr || message.empty()) return;
    try {
        WRITE_TEXT(*log).LINE_BREAK().LITERAL("     Abnormal termination of the simulation");
        std::size_t start = 0;
        // The message is split at each '\n', and each line is escaped and indented by five blanks.
        // A trailing newline adds no empty line, because start then equals the size.
        while (start < message.size()) {
            std::size_t end = message.find('\n', start);
            if (end == std::string_view::npos) end = message.size();
            WRITE_TEXT(*log).LITERAL("     ").LITERAL(visible_text(message.substr(start, end - start)));
            start = end + 1;
        }
        log->flush();
    } catch (...) {
    }
}

}  // namespace

int RUN_PROGRAM(std::string_view image, const std::function<int()>& body) {
    open_standard_descriptors();
    // A reader that goes away (a pipe into head) makes console writes fail
    // with EPIPE instead of killing the run.
    ::signal(SIGPIPE, SIG_IGN);
    SET_IMAGE_NAME(image);
    INSTALL_INTERRUPT_HANDLER();
    auto fail = [](const RunTimeError& e) {
        WRITE_STANDARD_ERROR(e.report());
        // The log note holds the error line and, when there is one, the detail line.
        note_in_run_log(e.detail().empty() ? std::string(e.what())
                                           : std::string(e.what()) + "\n" + e.detail());
        CLOSE_ALL_FILES(false);
        return e.number();
    };
    try {
        // Files are closed inside the try, so an error while closing after a normal end is still
        // reported as a RunTimeError.
        const int status = body();
        CLOSE_ALL_FILES(true);
        return status;
    } catch (const RunTimeError& e) {
        return fail(e);
    } catch (const ProgramStop& s) {
        if (!s.message().empty()) {
            if (s.to_console()) {
                const std::string line = visible_text(s.message()) + "\n";
                CONSOLE().output().write(line);
            } else {
                WRITE_STANDARD_ERROR(visible_text(s.message()) + "\n");
            }
            // A stop with status 0 shows its message but leaves no note in the run log.
            if (s.status() != 0) note_in_run_log(s.message());
        }
        try {
            CLOSE_ALL_FILES(true);
        } catch (const RunTimeError& e) {
            // A close that fails after a stop is reported like any run-time error, and its number
            // replaces the stop's status.
            return fail(e);
        }
        return s.status();
    } catch (const std::bad_array_new_length&) {
        return fail(RunTimeError(ARRAY_SIZE_OVERFLOW, 0, {}, {}));
    } catch (const std::bad_alloc&) {
        return fail(RunTimeError(INSUFFICIENT_MEMORY, 0, {}, {}));
    } catch (const std::length_error&) {
        // A length_error, such as a vector asked to grow beyond max_size, is reported as an array
        // size overflow. Exceptions of any other type leave RUN_PROGRAM uncaught.
        return fail(RunTimeError(ARRAY_SIZE_OVERFLOW, 0, {}, {}));
    }
}

}  // namespace vostik::fileio
