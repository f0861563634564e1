// End to end, headless: vostik_gui with the real vostik_engine. A new
// project is run, then every button of this part is pressed the way a user
// would: "VarioG", "Next Vario" past the last realization, "2D Map", "Next
// Map", "Print" as PDF, PNG and TIFF, "Paraview". The files are checked by
// outside tools (numpy, vtk, poppler, PIL) and snapshots of the window with
// the variogram plot and with the map are kept in the build tree
// (tests/frontend/plot_routines_e2e/snapshots) for a look. The same session
// also runs with a stand-in generator that writes only G_Fields.out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::count_of;
using vostik_test::drawing_area_pixels;
using vostik_test::outside_check;
using vostik_test::Pixels;
using vostik_test::ProgramRun;
using vostik_test::read_file;

namespace {

const fs::path& GUI = vostik_test::GUI_PROGRAM;
const fs::path& ENGINE = vostik_test::ENGINE_PROGRAM;
const fs::path SNAPSHOTS = fs::path(VOSTIK_BINARY_DIR) / "tests" / "frontend" / "plot_routines_e2e" / "snapshots";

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
    const fs::path dir = vostik_test::scratch_dir("e2e_" + name);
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
    const ProgramRun r = vostik_test::run_scripted(GUI, dir, script, vostik_test::path_env(dir / "bin"));
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    ASSERT_TRUE(contains(r.log, "dialog message \"End of field generation !\n3 realizations written to G_Fields.out in "))
        << r.out << r.err << r.log;
    ASSERT_TRUE(fs::exists(dir / "G_Fields.out")) << r.out;

    EXPECT_TRUE(contains(r.log, "dialog message \"Exceed the number of variograms.\" -> ok")) << r.log;
    for (const char* ext : {"pdf", "png", "tif"})
        EXPECT_TRUE(contains(r.log, std::string("dialog message \"Figure printed: dislin.") + ext +
                                        " (map of realization 1) and dislin_1." + ext +
                                        " (variogram of realization 3).\" -> ok"))
            << ext << "\n" << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Paraview file K_Dis.vtk saved !\" -> ok")) << r.log;
    EXPECT_EQ(count_of(r.out, "  Nb values     : 1600\n"), 3u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D T F\n"), 3u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D F T\n"), 2u) << r.out;

    // Outside checks: the last variogram (realization 3) by numpy from the
    // generator's G_Fields.out, K_Dis.vtk by vtk, the figure files by poppler
    // and PIL.
    EXPECT_TRUE(outside_check(dir, "check_exp_vg.py",
                              {"--existing", dir.string(), "e2e", "3", "40", "40", "1", "2.5", "2.0", "0.1"},
                              "exp_vg.txt"))
        << read_file(dir / "exp_vg.txt");
    EXPECT_TRUE(outside_check(dir, "check_vtk.py",
                              {"--existing", dir.string(), "40", "40", "1", "2.5", "2.0", "0.1"}, "vtk.txt"))
        << read_file(dir / "vtk.txt");
    for (const char* f : {"dislin.pdf", "dislin_1.pdf", "dislin.png", "dislin_1.png", "dislin.tif", "dislin_1.tif"})
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_TRUE(outside_check(dir, "check_figures.py", {dir.string()}, "figures.txt"))
        << read_file(dir / "figures.txt");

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
