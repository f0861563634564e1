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
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/example_input.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

namespace vostik_test {

// The two programs as the build tree holds them.
inline const std::filesystem::path GUI_PROGRAM =
    std::filesystem::path(VOSTIK_BINARY_DIR) / "frontend" / "vostik_gui";
inline const std::filesystem::path ENGINE_PROGRAM =
    std::filesystem::path(VOSTIK_BINARY_DIR) / "engine" / "vostik_engine";

struct ProgramRun {
    int status = -1;  // exit status, 128 + the signal when one ended it
    std::string out, err, log;
};

// Runs `program` in `dir` with `script` as its scripted-mode script, the offscreen Qt platform and the environment changed by
// `env` (and the address space limited as run_with_arguments does). The script,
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
    r.status = run_with_arguments({program.string()}, dir, env, dir / "out.txt", dir / "err.txt", address_space);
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

// bin/NAME in `bin`: a shell script of `body` that its owner may run.
inline void write_stub(const std::filesystem::path& bin, const std::string& name, const std::string& body) {
    write_file(bin / name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
}

// The working folder of one scripted test: test_dir(`area`) with a folder
// bin, the first place on the program's PATH for stand-ins of the programs
// it starts (the generator, the desktop's opener). Removed after a test that
// passed; kept for a look after one that failed.
struct ScriptedFolder {
    std::filesystem::path dir;
    explicit ScriptedFolder(const std::string& area) : dir(test_dir(area)) {
        std::filesystem::create_directories(dir / "bin");
    }
    ~ScriptedFolder() {
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(dir);
    }
    ScriptedFolder(const ScriptedFolder&) = delete;
    ScriptedFolder& operator=(const ScriptedFolder&) = delete;

    // bin/NAME: a shell script of `body`.
    void stub(const std::string& name, const std::string& body) const { write_stub(dir / "bin", name, body); }
    // bin/vostik_engine: a generator that does nothing but leave the file
    // "started" behind, the trace of a run that should not have started.
    void tracing_engine() const { stub("vostik_engine", "touch \"" + (dir / "started").string() + "\"\n"); }

    // Runs `program` in the folder with `script`; PATH starts with bin.
    ProgramRun run(const std::string& script, const std::filesystem::path& program = GUI_PROGRAM) const {
        return run_scripted(program, dir, script, path_env(dir / "bin"));
    }
};

// Every widget line of the dump that follows the script lines "echo MARKER"
// and "dump" in `log`: the form as it stood there.
inline std::string dump_after(const std::string& log, const std::string& marker) {
    const std::size_t at = log.find("echo " + marker + "\ndump\n");
    if (at == std::string::npos) return "<no " + marker + ">";
    std::istringstream in(log.substr(at));
    std::string widgets, line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("widget ", 0) == 0) widgets += line + "\n";
    return widgets;
}

// A Matern project file as the scripted tests open it: 50 x 20 x 2 cells of
// 2 x 4 x 0.5, sill 2, nugget 0.1, shape 1.5, scale 6, azimuth 30, 7
// realizations from the seed 1234, Sub-Gaussian with alpha 1.75; with the
// data lines of the number of measurements and of the output files given.
inline std::string matern_project(const std::string& measurements, const std::string& outputs) {
    return example_input_with({{1, "        50        20         2"},
                               {2, "     2.000     4.000     0.500"},
                               {3, measurements},
                               {4, "         5"},
                               {5, "     2.000     0.100     1.500"},
                               {6, "     6.000     6.000     6.000     5.000"},
                               {7, "    30.000     0.000     0.000"},
                               {8, "         7                1234"},
                               {9, "         1     1.750"},
                               {10, outputs}});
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
    return run_with_arguments(argv, dir, {}, dir / report, dir / report) == 0;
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

}  // namespace vostik_test
