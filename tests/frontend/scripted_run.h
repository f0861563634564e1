#pragma once
// Test support for the tests that drive a program of the front end headless
// through the kit's scripted mode: a run of the program with a script, the outside checks (Debian's python with numpy, vtk,
// poppler, PIL) and the pixels of a window snapshot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/frontend/test_files.h"

extern char** environ;

namespace vostik::test {

// The two programs as the build tree holds them.
inline const std::filesystem::path GUI_PROGRAM =
    std::filesystem::path(VOSTIK_BINARY_DIR) / "frontend" / "vostik_gui";
inline const std::filesystem::path ENGINE_PROGRAM =
    std::filesystem::path(VOSTIK_BINARY_DIR) / "engine" / "vostik_engine";

// Runs argv[0] with the arguments argv[1..] in `cwd`, with this process's
// environment changed by `env`; its standard output goes to the file `out`,
// its error output to `err`. No shell comes between. `address_space`, when
// not 0, limits the program's address space to that many bytes. Gives the
// exit status, -1 when the program ended by a signal, 127 when it could not
// be started.
inline int run_program(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                       const std::map<std::string, std::string>& env, const std::filesystem::path& out,
                       const std::filesystem::path& err, std::uint64_t address_space = 0) {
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
    // Opened here, so that the child only has to move them into place; the
    // same file for both is opened once and shared, as 2>&1 would.
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err_fd = err == out ? out_fd : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = out_fd < 0 || err_fd < 0 ? -1 : fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0 || dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0)
            _exit(127);
        if (address_space != 0) {
            const rlimit limit{address_space, address_space};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        execve(arg_ptrs[0], arg_ptrs.data(), envp.data());
        _exit(127);
    }
    if (out_fd >= 0) ::close(out_fd);
    if (err_fd >= 0 && err_fd != out_fd) ::close(err_fd);
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

struct ProgramRun {
    int status = -1;  // exit status, -1 when ended by a signal
    std::string out, err, log;
};

// Runs `program` in `dir` with `script` as its scripted-mode script, the offscreen Qt platform and the environment changed by
// `env` (and the address space limited as run_program does). The script,
// the log of the scripted mode and the program's output and error output are
// the files script.txt, log.txt, out.txt and err.txt in `dir`.
inline ProgramRun run_scripted(const std::filesystem::path& program, const std::filesystem::path& dir,
                               const std::string& script, std::map<std::string, std::string> env = {},
                               std::uint64_t address_space = 0) {
    write_file(dir / "script.txt", script);
    std::filesystem::remove(dir / "log.txt");
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    env.emplace("VOSTIK_GUI_SCRIPT", (dir / "script.txt").string());
    env.emplace("VOSTIK_GUI_LOG", (dir / "log.txt").string());
    ProgramRun r;
    r.status = run_program({program.string()}, dir, env, dir / "out.txt", dir / "err.txt", address_space);
    r.out = read_file(dir / "out.txt");
    r.err = read_file(dir / "err.txt");
    r.log = read_file(dir / "log.txt");
    return r;
}

// PATH for a run that finds its programs in `bin` first, then in the
// system's folders only.
inline std::map<std::string, std::string> path_env(const std::filesystem::path& bin) {
    return {{"PATH", bin.string() + ":/usr/bin:/bin"}};
}

// Runs the outside check tests/frontend/outside/<script> with Debian's
// python and `args`; its output goes to `report` in `dir`. True when the
// check passes.
inline bool outside_check(const std::filesystem::path& dir, const std::string& script,
                          const std::vector<std::string>& args, const std::string& report) {
    std::vector<std::string> argv = {
        "/usr/bin/python3",
        (std::filesystem::path(VOSTIK_SOURCE_DIR) / "tests" / "frontend" / "outside" / script).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dir, {}, dir / report, dir / report) == 0;
}

// Pixels of the drawing area of a snapshot of the main window (x 460..1060,
// y 10..610): clearly red, clearly blue, and of any saturated colour.
struct Pixels {
    int red = 0, blue = 0, coloured = 0;
};

inline Pixels drawing_area_pixels(const std::filesystem::path& png) {
    const QImage shot(QString::fromStdString(png.string()));
    Pixels p;
    for (int y = 10; y < 610 && y < shot.height(); ++y)
        for (int x = 460; x < 1060 && x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++p.red;
            if (c.blue() > 150 && c.red() < 90 && c.green() < 90) ++p.blue;
            if (c.hsvSaturation() > 128 && c.value() > 128) ++p.coloured;
        }
    return p;
}

}  // namespace vostik::test
