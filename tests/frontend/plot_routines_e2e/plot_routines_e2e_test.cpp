// End to end, headless: vostik_gui with the real vostik_engine. A new
// project is run, then every button of this part is pressed the way a user
// would: "VarioG", "Next Vario" past the last realization, "2D Map", "Next
// Map", "Print" as PDF, PNG and TIFF, "Paraview". The files are checked by
// outside tools (numpy, vtk, poppler, PIL) and snapshots of the window with
// the variogram plot and with the map are kept in the build tree
// (tests/frontend/plot_routines_e2e/snapshots) for a look. The same session
// also runs with a stand-in generator that writes only G_Fields.out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path GUI = fs::path(VOSTIK_BINARY_DIR) / "frontend" / "vostik_gui";
const fs::path ENGINE = fs::path(VOSTIK_BINARY_DIR) / "engine" / "vostik_engine";
const fs::path SNAPSHOTS = fs::path(VOSTIK_BINARY_DIR) / "tests" / "frontend" / "plot_routines_e2e" / "snapshots";
const fs::path OUTSIDE = fs::path(VOSTIK_SOURCE_DIR) / "tests" / "frontend" / "outside";

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

struct ProgramRun {
    int status = -1;
    std::string out, err, log;
};

// Runs vostik_gui in `dir` with `script`; PATH starts with dir/bin, which
// holds the generator.
ProgramRun run_gui(const fs::path& dir, const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("VOSTIK_GUI_SCRIPT", (dir / "script.txt").c_str(), 1);
        setenv("VOSTIK_GUI_LOG", (dir / "log.txt").c_str(), 1);
        setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        execl(GUI.c_str(), GUI.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ProgramRun r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = read_bytes(out);
    r.err = read_bytes(err);
    r.log = read_bytes(dir / "log.txt");
    return r;
}

bool outside_check(const fs::path& dir, const std::string& script, const std::string& args,
                   const std::string& report) {
    const std::string command = "/usr/bin/python3 " + (OUTSIDE / script).string() + " " + args + " > " +
                                (dir / report).string() + " 2>&1";
    return std::system(command.c_str()) == 0;
}

struct Pixels {
    int red = 0, blue = 0, coloured = 0;
};

// Pixels of the drawing area (x 460..1060, y 10..610 of the window).
Pixels drawing_area_pixels(const fs::path& png) {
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

// A stand-in generator: writes G_Fields.out of the grid and realization count
// that inputdata.dat asks for (smooth fields with noise), and nothing else.
const char* STAND_IN = R"(#!/usr/bin/python3
import math, random
rows = [l.split() for l in open("inputdata.dat", encoding="latin-1") if "%" not in l]
nx, ny, nz = (int(v) for v in rows[0][:3])
nmc = int(rows[7][0])
random.seed(5)
with open("G_Fields.out", "w", newline="") as f:
    f.write("  Field n.      iEle                       G(iEle)\r\n")
    f.write("  --------  --------  ----------------------------\r\n")
    for k in range(1, nmc + 1):
        i = 0
        for iz in range(nz):
            for iy in range(ny):
                for ix in range(nx):
                    i += 1
                    v = math.sin(0.3 * ix + k) * math.cos(0.2 * iy + k) + random.gauss(0, 0.2)
                    f.write("{:10d}{:10d}{:30.20E}\r\n".format(k, i, v))
)";

// Runs the whole session in a fresh directory whose bin/vostik_engine is
// `engine` (a link to the real generator, or the stand-in when empty) and
// checks what it leaves; `snapshots` names the folder that keeps the window
// snapshots and figure files for a look (none when empty).
void session(const fs::path& engine, const std::string& name, const fs::path& snapshots) {
    const fs::path dir = fs::temp_directory_path() / ("vostik_e2e_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    if (engine.empty()) {
        std::ofstream(dir / "bin" / "vostik_engine") << STAND_IN;
        fs::permissions(dir / "bin" / "vostik_engine", fs::perms::owner_all);
    } else {
        fs::create_symlink(engine, dir / "bin" / "vostik_engine");
    }
    fs::copy_file(fs::path(VOSTIK_SOURCE_DIR) / "examples" / "basic" / "logconductivity.dat",
                  dir / "logconductivity.dat");

    // A new exponential project on the default grid (40 x 40 cells of 2.5 x 2)
    // with correlation lengths of 12 along x and y (the fields 44 and 45 of
    // the first form of a session), three realizations.
    const std::string script =
        "menu Project/New project\nanswer e2e\nanswer 1\n"
        "type 44 12\ntype 45 12\n"
        "press Vostik\nanswer 3\nanswer ok\n"
        "press VarioG\n"
        "snapshot vario.png\n"
        "press Next Vario\npress Next Vario\n"
        "press Next Vario\nanswer ok\n"
        "press 2D Map\n"
        "snapshot map.png\n"
        "press Next Map\n"
        "snapshot map2.png\n"
        "press Print\nanswer PDF\nanswer ok\n"
        "press Print\nanswer PNG\nanswer ok\n"
        "press Print\nanswer TIFF\nanswer ok\n"
        "press Paraview\nanswer ok\n"
        "close\n";
    const ProgramRun r = run_gui(dir, script);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    ASSERT_TRUE(contains(r.log, "dialog message \"End of field generation !\" -> ok")) << r.out << r.err << r.log;
    ASSERT_TRUE(fs::exists(dir / "G_Fields.out")) << r.out;

    EXPECT_TRUE(contains(r.log, "dialog message \"Exceed the number of variograms.\" -> ok")) << r.log;
    EXPECT_EQ(count_of(r.log, "dialog message \"Figure printed\" -> ok"), 3u) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Paraview file K_Dis.vtk saved !\" -> ok")) << r.log;
    EXPECT_EQ(count_of(r.out, " Nb values     : 1600\n"), 3u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D T F\n"), 3u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D F T\n"), 2u) << r.out;

    // Outside checks: the last variogram (realization 3) by numpy from the
    // generator's G_Fields.out, K_Dis.vtk by vtk, the figure files by poppler
    // and PIL.
    EXPECT_TRUE(outside_check(dir, "check_exp_vg.py", "--existing " + dir.string() + " e2e 3 40 40 1 2.5 2.0 0.1",
                              "exp_vg.txt"))
        << read_bytes(dir / "exp_vg.txt");
    EXPECT_TRUE(outside_check(dir, "check_vtk.py", "--existing " + dir.string() + " 40 40 1 2.5 2.0 0.1", "vtk.txt"))
        << read_bytes(dir / "vtk.txt");
    for (const char* f : {"dislin.pdf", "dislin_1.pdf", "dislin.png", "dislin_1.png", "dislin.tif", "dislin_1.tif"})
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_TRUE(outside_check(dir, "check_figures.py", dir.string(), "figures.txt"))
        << read_bytes(dir / "figures.txt");

    // The snapshots: the variogram plot (red curve, blue points) and the map.
    const Pixels vario = drawing_area_pixels(dir / "vario.png");
    EXPECT_GT(vario.red, 100);
    EXPECT_GT(vario.blue, 50);
    EXPECT_GT(drawing_area_pixels(dir / "map.png").coloured, 100000);
    if (!snapshots.empty()) {
        fs::create_directories(snapshots);
        for (const char* f : {"vario.png", "map.png", "map2.png", "dislin.pdf", "dislin_1.pdf", "dislin.png",
                              "dislin_1.png"})
            if (fs::exists(dir / f)) fs::copy_file(dir / f, snapshots / f, fs::copy_options::overwrite_existing);
    }
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// The form, the run button and the plot buttons with a stand-in generator:
// the front end's own path from a new project to every plot.
TEST(PlotRoutinesEndToEnd, EveryPlotButtonAfterAStandInRun) {
    session({}, "stand_in", SNAPSHOTS / "stand_in");
}

// The same session with the real generator.
TEST(PlotRoutinesEndToEnd, EveryPlotButtonAfterARealRun) {
    ASSERT_TRUE(fs::exists(ENGINE)) << ENGINE;
    session(ENGINE, "engine", SNAPSHOTS / "engine");
}

}  // namespace
