// Starting the generator: the program itself with an argument vector, never a
// command line through a shell, in the working directory and on the console
// of the front end, waited for without time limit.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "frontend/project.h"

extern char** environ;

namespace vostik {

std::string GENERATOR_PROGRAM() {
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

GENERATOR_RESULT START_GENERATOR(const std::string& program) {
    GENERATOR_RESULT r;
    r.program = program;
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    // A name without "/" is searched on PATH; a path is started as it stands.
    // The child inherits the working directory, the environment and the
    // standard handles, so its lines appear on the front end's console.
    const int rc = program.find('/') == std::string::npos
                       ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                       : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        r.error = std::strerror(rc);
        return r;
    }
    r.started = true;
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

std::string GENERATOR_FAILURE_MESSAGE(const GENERATOR_RESULT& r) {
    if (!r.started) return "The generator " + r.program + " could not be started: " + r.error;
    if (r.exited) {
        return "The generator " + r.program + " failed with exit status " +
               std::to_string(r.exit_status) + ": see its messages on the console";
    }
    if (r.signal != 0) {
        return "The generator " + r.program + " was ended by signal " + std::to_string(r.signal) +
               " (" + ::strsignal(r.signal) + ")";
    }
    return "The generator " + r.program + " could not be waited for: " + r.error;
}

}  // namespace vostik
