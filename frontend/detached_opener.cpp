// Starts an opener detached: a helper process, forked here, starts a session
// of its own, forks the opener and waits a little for it; it reports through
// a pipe whether the opener could not be started (the errno of its exec,
// passed back on a pipe that the exec closes), ended (its status) or still
// runs, and ends. The opener, orphaned, belongs to the system from then on.
//
// Between fork and exec only async-signal-safe calls are made: everything
// the children need is prepared before the fork.
#include "frontend/detached_opener.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vostik {

namespace {

// What the helper reports: one write, far below PIPE_BUF, so it arrives whole.
struct HelperReport {
    int kind = 0;   // OpenerOutcome::Kind
    int value = 0;  // the errno of NOT_STARTED, the status of ENDED
};

constexpr int POLL_MILLISECONDS = 20;

void write_report(int fd, OpenerOutcome::Kind kind, int value) {
    const HelperReport r{static_cast<int>(kind), value};
    while (::write(fd, &r, sizeof r) < 0 && errno == EINTR) {
    }
}

std::int64_t monotonic_milliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The helper: never returns.
[[noreturn]] void run_helper(char* const* argv, int dev_null, int report, std::int64_t wait_ms) {
    // Signals as a freshly started program has them, for the opener too.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    for (int s : {SIGCHLD, SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::sigaction(s, &dfl, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // A session of its own: the front end's console and its signals (a
    // control-C, a hang-up) do not reach the opener.
    ::setsid();

    int exec_pipe[2];
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) {
        write_report(report, OpenerOutcome::Kind::NOT_STARTED, errno);
        ::_exit(0);
    }
    const std::int64_t start = monotonic_milliseconds();
    const pid_t opener = ::fork();
    if (opener < 0) {
        write_report(report, OpenerOutcome::Kind::NOT_STARTED, errno);
        ::_exit(0);
    }
    if (opener == 0) {
        ::close(exec_pipe[0]);
        ::close(report);
        ::dup2(dev_null, STDIN_FILENO);
        ::execvp(argv[0], argv);
        const int e = errno;
        while (::write(exec_pipe[1], &e, sizeof e) < 0 && errno == EINTR) {
        }
        ::_exit(127);
    }
    ::close(exec_pipe[1]);
    int exec_errno = 0;
    ssize_t n;
    do {
        n = ::read(exec_pipe[0], &exec_errno, sizeof exec_errno);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof exec_errno)) {
        int ignored;
        while (::waitpid(opener, &ignored, 0) < 0 && errno == EINTR) {
        }
        write_report(report, OpenerOutcome::Kind::NOT_STARTED, exec_errno);
        ::_exit(0);
    }
    // Started: wait a little for its end.
    for (;;) {
        int status = 0;
        const pid_t w = ::waitpid(opener, &status, WNOHANG);
        if (w == opener) {
            write_report(report, OpenerOutcome::Kind::ENDED, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            ::_exit(0);
        }
        if (w < 0 && errno != EINTR) break;
        if (monotonic_milliseconds() - start >= wait_ms) break;
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    write_report(report, OpenerOutcome::Kind::STILL_OPEN, 0);
    ::_exit(0);
}

}  // namespace

OpenerOutcome open_detached(const std::vector<std::string>& argv, std::chrono::milliseconds wait,
                            const std::function<void()>& waiting) {
    OpenerOutcome out;
    if (argv.empty() || argv[0].empty()) {
        out.error = std::strerror(ENOENT);
        return out;
    }
    std::vector<std::string> args = argv;
    std::vector<char*> c_args;
    for (std::string& a : args) c_args.push_back(a.data());
    c_args.push_back(nullptr);

    const int dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (dev_null < 0) {
        out.error = std::strerror(errno);
        return out;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        out.error = std::strerror(errno);
        ::close(dev_null);
        return out;
    }
    const pid_t helper = ::fork();
    if (helper < 0) {
        out.error = std::strerror(errno);
        ::close(dev_null);
        ::close(report[0]);
        ::close(report[1]);
        return out;
    }
    if (helper == 0) {
        ::close(report[0]);
        run_helper(c_args.data(), dev_null, report[1], static_cast<std::int64_t>(wait.count()));
    }
    ::close(report[1]);
    ::close(dev_null);

    // The helper's report, or the end of the pipe when it died without one.
    HelperReport r;
    std::size_t got = 0;
    for (;;) {
        pollfd p{report[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, POLL_MILLISECONDS);
        if (waiting) waiting();
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(report[0], reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof r) break;
    }
    ::close(report[0]);
    int helper_status = 0;
    while (::waitpid(helper, &helper_status, 0) < 0 && errno == EINTR) {
    }

    if (got != sizeof r) {
        out.error = "its starter ended without a report";
        return out;
    }
    out.kind = static_cast<OpenerOutcome::Kind>(r.kind);
    if (out.kind == OpenerOutcome::Kind::NOT_STARTED) out.error = std::strerror(r.value);
    if (out.kind == OpenerOutcome::Kind::ENDED) out.status = r.value;
    return out;
}

}  // namespace vostik
