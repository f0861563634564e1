#pragma once
// Runs programs: the program under test with no arguments in a directory,
// collecting its exit status, standard output and standard error; and any
// program with arguments.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_dir.h"

extern char** environ;

namespace vostik_test {

struct ProgramResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Starts the program in `directory` with its standard output and error
// going to capture files there; `in_child` runs in the child before the
// program replaces it (limits, signal dispositions). Returns the process id.
template <class InChild>
inline pid_t start_program(const std::string& exe, const std::string& directory, InChild in_child) {
    const std::string out_name = directory + "/.stdout.capture";
    const std::string err_name = directory + "/.stderr.capture";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(250);
        const int o = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) ::_exit(251);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::close(o);
        ::close(e);
        in_child();
        char* const argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        ::execv(exe.c_str(), argv);
        ::_exit(252);
    }
    return pid;
}

inline pid_t start_program(const std::string& exe, const std::string& directory) {
    return start_program(exe, directory, [] {});
}

// What the program has written to standard output so far.
inline std::string program_output_so_far(const std::string& directory) {
    return read_file(directory + "/.stdout.capture");
}

// Waits for a program started by start_program and collects its results.
inline ProgramResult finish_program(pid_t pid, const std::string& directory) {
    const std::string out_name = directory + "/.stdout.capture";
    const std::string err_name = directory + "/.stderr.capture";
    ProgramResult r;
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    r.out = read_file(out_name);
    r.err = read_file(err_name);
    ::unlink(out_name.c_str());
    ::unlink(err_name.c_str());
    return r;
}

inline ProgramResult run_program(const std::string& exe, const std::string& directory) {
    return finish_program(start_program(exe, directory), directory);
}

// Runs argv[0] with the arguments argv[1..], in `directory` when one is
// given, with this process's environment changed by `env`; its standard
// output goes to the file `out` and its error output to `err` when they are
// given (the same file for both is opened once and shared, as 2>&1 would).
// No shell comes between. `address_space`, when not 0, limits the
// program's address space to that many bytes. Gives the exit status, 128 +
// the signal when a signal ended it, -1 when it could not be started.
inline int run_with_arguments(const std::vector<std::string>& argv, const std::filesystem::path& directory = {},
                              const std::map<std::string, std::string>& env = {},
                              const std::filesystem::path& out = {}, const std::filesystem::path& err = {},
                              std::uint64_t address_space = 0) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> entries;
    for (const auto& [k, v] : vars) entries.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> arg_ptrs;
    for (auto& a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    // Opened here, so that the child only has to move them into place.
    auto open_output = [](const std::filesystem::path& f) {
        return f.empty() ? -2 : ::open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    };
    const int out_fd = open_output(out);
    const int err_fd = !err.empty() && err == out ? out_fd : open_output(err);
    if (out_fd == -1 || err_fd == -1) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(250);
        if ((out_fd >= 0 && ::dup2(out_fd, STDOUT_FILENO) < 0) || (err_fd >= 0 && ::dup2(err_fd, STDERR_FILENO) < 0))
            ::_exit(251);
        if (address_space != 0) {
            const rlimit limit{address_space, address_space};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(251);
        }
        ::execve(arg_ptrs[0], arg_ptrs.data(), envp.data());
        ::_exit(252);
    }
    if (out_fd >= 0) ::close(out_fd);
    if (err_fd >= 0 && err_fd != out_fd) ::close(err_fd);
    int ws = 0;
    if (pid < 0 || ::waitpid(pid, &ws, 0) != pid) return -1;
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace vostik_test
