// Starting the generator: the program itself with an argument vector, never a
// command line through a shell, in the working directory of the front end,
// waited for without time limit. Its console lines are passed through to the
// front end's console and kept, so that a failed run can say why.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "frontend/project.h"

extern char** environ;

namespace vostik {

namespace {

// The most of each stream kept for the message (its last part).
constexpr std::size_t KEPT_OUTPUT = 64 * 1024;
// The most lines, and characters a line, that the message quotes.
constexpr std::size_t QUOTED_LINES = 12;
constexpr std::size_t QUOTED_LINE_LENGTH = 300;

void write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, data, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return;  // a console that is gone takes nothing; the run goes on
        }
        data += k;
        n -= static_cast<std::size_t>(k);
    }
}

void keep(std::string& kept, const char* data, std::size_t n) {
    kept.append(data, n);
    if (kept.size() > 2 * KEPT_OUTPUT) kept.erase(0, kept.size() - KEPT_OUTPUT);
}

// Hands the complete lines of `pending` to `watch`, keeping a last line
// that is not complete yet; `all` hands that one on too.
void hand_lines(std::string& pending, const GeneratorWatch& watch, bool all) {
    std::size_t start = 0;
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
        std::string line = pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (watch.console_line) watch.console_line(line);
        start = end + 1;
    }
    pending.erase(0, start);
    if (all && !pending.empty()) {
        if (watch.console_line) watch.console_line(pending);
        pending.clear();
    }
}

// How often a watch hears from a generator that says nothing.
constexpr int WAIT_MILLISECONDS = 100;

// Reads both pipes until the child has closed them, passing each piece on to
// this process's stream of the same kind, and the console lines to `watch`.
void pass_through(int out_fd, int err_fd, GeneratorResult& r, const GeneratorWatch& watch) {
    struct Stream {
        int fd, to;
        std::string* kept;
    } streams[2] = {{out_fd, STDOUT_FILENO, &r.console_output}, {err_fd, STDERR_FILENO, &r.error_output}};
    char buffer[4096];
    std::string pending;  // console output not yet handed on as a line
    const int timeout = watch.waiting ? WAIT_MILLISECONDS : -1;
    for (;;) {
        pollfd fds[2];
        nfds_t n = 0;
        for (const Stream& s : streams)
            if (s.fd >= 0) fds[n++] = pollfd{s.fd, POLLIN, 0};
        if (n == 0) break;
        const int ready = ::poll(fds, n, timeout);
        if (watch.waiting) watch.waiting();
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            Stream& s = streams[0].fd == fds[i].fd ? streams[0] : streams[1];
            const ssize_t k = ::read(s.fd, buffer, sizeof buffer);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) {
                ::close(s.fd);
                s.fd = -1;
                continue;
            }
            write_all(s.to, buffer, static_cast<std::size_t>(k));
            keep(*s.kept, buffer, static_cast<std::size_t>(k));
            if (s.to == STDOUT_FILENO) {
                pending.append(buffer, static_cast<std::size_t>(k));
                hand_lines(pending, watch, false);
            }
        }
    }
    hand_lines(pending, watch, true);
    for (const Stream& s : streams)
        if (s.fd >= 0) ::close(s.fd);
    if (r.console_output.size() > KEPT_OUTPUT) r.console_output.erase(0, r.console_output.size() - KEPT_OUTPUT);
    if (r.error_output.size() > KEPT_OUTPUT) r.error_output.erase(0, r.error_output.size() - KEPT_OUTPUT);
}

std::vector<std::string> non_blank_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line.size() > QUOTED_LINE_LENGTH) line = line.substr(0, QUOTED_LINE_LENGTH) + " ...";
        lines.push_back(line);
    }
    return lines;
}

// The header of the table of active routines that follows a run-time error
// on standard error: the table helps whoever debugs the generator, not the
// user, so a message quotes only the error lines above it.
constexpr std::string_view TRACEBACK_HEADER = "Image              PC                Routine            Line        Source";

// The lines of `text` before the routine table, with the table left out (up
// to the next line that is not one of its rows, i.e. after a blank line).
std::string without_traceback(const std::string& text) {
    std::string kept;
    bool in_table = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.pop_back();
        if (bare.rfind(TRACEBACK_HEADER, 0) == 0) {
            in_table = true;
            continue;
        }
        if (in_table) {
            if (bare.find_first_not_of(" \t") != std::string::npos) continue;
            in_table = false;
        }
        kept += line + "\n";
    }
    return kept;
}

// The generator's own reason: its error lines, else the end of its console
// lines; the last few of them.
std::string reason_lines(const GeneratorResult& r) {
    std::vector<std::string> lines = non_blank_lines(without_traceback(r.error_output));
    if (lines.empty()) lines = non_blank_lines(r.console_output);
    std::string text;
    const std::size_t from = lines.size() > QUOTED_LINES ? lines.size() - QUOTED_LINES : 0;
    for (std::size_t i = from; i < lines.size(); ++i) text += "\n" + lines[i];
    return text;
}

}  // namespace

std::string generator_program() {
    // Both programs are shipped together: the generator beside this
    // executable comes first, so that the front end runs its own generator.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = self.parent_path() / "vostik_engine";
        if (std::filesystem::is_regular_file(beside, ec) && ::access(beside.c_str(), X_OK) == 0) {
            return beside.string();
        }
    }
    return "vostik_engine";  // looked up on PATH when started
}

GeneratorResult start_generator(const std::string& program, const GeneratorWatch& watch) {
    GeneratorResult r;
    r.program = program;
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        r.error = std::strerror(errno);
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            if (fd >= 0) ::close(fd);
        return r;
    }
    // The generator's lines are passed straight to the descriptors, past any
    // stdio buffer. The console lines of this program are written at once,
    // but text another writer (the widget kit, Qt) holds in a stdio buffer
    // must go out now, or it would land after the generator's lines.
    std::fflush(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    pid_t pid = 0;
    // A name without "/" is searched on PATH; a path is started as it stands.
    // The child inherits the working directory, the environment and the
    // standard input.
    const int rc = program.find('/') == std::string::npos
                       ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ)
                       : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (rc != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        r.error = std::strerror(rc);
        return r;
    }
    r.started = true;
    pass_through(out_pipe[0], err_pipe[0], r, watch);
    int status = 0;
    pid_t w;
    do {
        w = ::waitpid(pid, &status, 0);
    } while (w == -1 && errno == EINTR);
    if (w == -1) {
        r.error = std::strerror(errno);
        return r;
    }
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

std::string generator_failure_message(const GeneratorResult& r) {
    if (!r.started) return "The generator " + r.program + " could not be started: " + r.error;
    const std::string reason = reason_lines(r);
    std::string what;
    if (r.exited) {
        what = "The generator " + r.program + " failed with exit status " + std::to_string(r.exit_status);
    } else if (r.signal != 0) {
        what = "The generator " + r.program + " was ended by signal " + std::to_string(r.signal) + " (" +
               ::strsignal(r.signal) + ")";
    } else {
        return "The generator " + r.program + " could not be waited for: " + r.error;
    }
    if (reason.empty()) return what + " without a message of its own";
    return what + ":" + reason;
}

}  // namespace vostik
