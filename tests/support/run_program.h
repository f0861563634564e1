#pragma once
// Runs programs: the program under test with no arguments in a directory,
// collecting its exit status, standard output and standard error; and any
// program with arguments.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_dir.h"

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

// Runs a program with arguments (argv[0] its path), in `directory` when one
// is given, and waits for it; returns its exit status (128 + signal when
// killed, -1 when it cannot start).
inline int run_with_arguments(const std::vector<std::string>& argv, const std::string& directory = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(250);
        ::execv(args[0], args.data());
        ::_exit(252);
    }
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace vostik_test
