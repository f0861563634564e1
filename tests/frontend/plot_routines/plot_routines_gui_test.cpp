// Drives the variogram, map, print and VTK routines through the scripted mode
// of the kit, in plot_harness (the main window with the form's three buttons
// and a project in the shared state as after a run): the buttons, their
// messages, the files they write, the figure files (checked with poppler and
// PIL) and snapshots of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/run_variogram.h"
#include "tests/frontend/g_fields_fixture.h"
#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::count_of;
using vostik_test::drawing_area_pixels;
using vostik_test::outside_check;
using vostik_test::Pixels;
using vostik_test::ProgramRun;

namespace {

const fs::path HARNESS = fs::path(VOSTIK_BINARY_DIR) / "tests" / "frontend" / "plot_routines" / "plot_harness";

fs::path work_dir() { return vostik_test::test_dir("plots"); }

// Runs plot_harness in `dir` with `project` as its project.txt and `script`.
ProgramRun run(const fs::path& dir, const std::string& project, const std::string& script) {
    vostik_test::write_file(dir / "project.txt", project + "\n");
    return vostik_test::run_scripted(HARNESS, dir, script);
}

// A smooth field with some noise, so that the map and the variogram look like
// those of a correlated field.
std::vector<double> smooth_field(int nx, int ny, int nz, unsigned seed) {
    const std::vector<double> noise = vostik_test::normal_values(static_cast<std::size_t>(nx) * ny * nz, seed, 0.0, 0.2);
    std::vector<double> v(noise.size());
    std::size_t l = 0;
    for (int iz = 0; iz < nz; ++iz)
        for (int iy = 0; iy < ny; ++iy)
            for (int ix = 0; ix < nx; ++ix, ++l)
                v[l] = std::sin(0.25 * ix + seed) * std::cos(0.2 * iy) + 0.5 * iz + noise[l];
    return v;
}

TEST(PlotRoutinesGui, BeforeAnyRunOnlyMessages) {
    const fs::path dir = work_dir();
    const ProgramRun r = run(dir, "40 40 1 2.5 2.0 1.0 3 1 0 0 demo",
                             "press VarioG\nanswer ok\npress 2D Map\nanswer ok\n"
                             "press Paraview\nanswer ok\nsnapshot empty.png\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // Every button that reads the realizations waits for a run, "Paraview"
    // too.
    EXPECT_EQ(count_of(r.log, "dialog message \"Run generator first !!\" -> ok"), 3u) << r.log;
    // Nothing created: no empty G_Fields.out, no variogram or VTK file, no button.
    EXPECT_FALSE(fs::exists(dir / "G_Fields.out"));
    EXPECT_FALSE(fs::exists(dir / "K_Dis.vtk"));
    EXPECT_FALSE(fs::exists(dir / "demo.Exp_Vg"));
    EXPECT_FALSE(contains(r.out, "end routine Plot2D"));
    fs::remove_all(dir);
}

TEST(PlotRoutinesGui, VariogramMapPrintAndExport) {
    const fs::path dir = work_dir();
    std::vector<std::vector<double>> fields;
    for (unsigned k = 1; k <= 3; ++k) fields.push_back(smooth_field(40, 40, 1, k));
    vostik_test::write_g_fields(dir / "G_Fields.out", fields);

    const std::string script =
        "press VarioG\n"
        "snapshot vario.png\n"
        "press Next Vario\npress Next Vario\n"
        "press Next Vario\nanswer ok\n"      // past the third realization
        "press Next Vario\n"                 // realization 2, no mode set: empty area
        "snapshot cleared.png\n"
        "press 2D Map\n"
        "snapshot map.png\n"
        "press Next Map\npress Next Map\n"
        "press Next Map\nanswer ok\n"
        "press Print\nanswer PDF\nanswer ok\n"
        "press Print\nanswer PNG\nanswer ok\n"
        "press Print\nanswer TIFF\nanswer ok\n"
        "press Paraview\nanswer ok\n"
        "close\n";
    const ProgramRun r = run(dir, "40 40 1 2.5 2.0 1.0 3 1 0 1 demo", script);
    ASSERT_EQ(r.status, 0) << r.err << r.log;

    // Messages.
    EXPECT_TRUE(contains(r.log, "dialog message \"Exceed the number of variograms.\" -> ok")) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Exceed the number of simulations.\" -> ok")) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog list \"File format\" \"PDF|TIFF|PNG\" preset 1")) << r.log;
    // Each print names its files and the realization of each page: the map
    // of realization 1, the variogram of the last computation (realization 2).
    for (const char* ext : {"pdf", "png", "tif"})
        EXPECT_TRUE(contains(r.log, std::string("dialog message \"Figure printed: dislin.") + ext +
                                        " (map of realization 1) and dislin_1." + ext +
                                        " (variogram of realization 2).\" -> ok"))
            << ext << "\n" << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Paraview file K_Dis.vtk saved !\" -> ok")) << r.log;

    // Console: statistics of each computation and the end line of every plot.
    EXPECT_EQ(count_of(r.out, "  Nb values     : 1600\n"), 4u) << r.out;
    EXPECT_EQ(count_of(r.out, "    N      Lag        Exp_Var        NB_points\n"), 4u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D T F\n"), 3u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D F F\n"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, " end routine Plot2D F T\n"), 3u) << r.out;
    // The plot without a mode has no axis system: its endgrf gets the kit's
    // level warning, once.
    EXPECT_EQ(count_of(r.out + r.err, "Warning in endgrf: called at level 1"), 1u) << r.out << r.err;

    // The variogram files hold the last computation (realization 2), as the
    // routines compute it directly.
    const fs::path ref = dir / "ref";
    fs::create_directories(ref);
    fs::copy_file(dir / "G_Fields.out", ref / "G_Fields.out");
    vostik::VariogramModel m;
    m.COV_TYPE = 1;
    m.SILL_1 = m.SILL_2 = 1.0f;
    m.NUGGET = 0.001f;
    m.a1 = 10.0f;
    vostik::run_variogram(ref, {40, 40, 1, 2.5f, 2.0f, 1.0f}, m, 2, "demo");
    EXPECT_EQ(vostik_test::read_file(dir / "demo.Exp_Vg"), vostik_test::read_file(ref / "demo.Exp_Vg"));
    EXPECT_EQ(vostik_test::read_file(dir / "demo.Theo_Vg"), vostik_test::read_file(ref / "demo.Theo_Vg"));

    // Figure files: map and variogram page of each print, numbered.
    for (const char* f : {"dislin.pdf", "dislin_1.pdf", "dislin.png", "dislin_1.png", "dislin.tif",
                          "dislin_1.tif", "K_Dis.vtk"})
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_FALSE(fs::exists(dir / "dislin_2.pdf"));
    EXPECT_TRUE(outside_check(dir, "check_figures.py", {dir.string()}, "figures.txt"))
        << vostik_test::read_file(dir / "figures.txt");
    // numpy recomputes the variogram file, vtk reads K_Dis.vtk.
    EXPECT_TRUE(outside_check(dir, "check_exp_vg.py",
                              {"--existing", dir.string(), "demo", "2", "40", "40", "1", "2.5", "2.0", "1.0"},
                              "exp_vg.txt"))
        << vostik_test::read_file(dir / "exp_vg.txt");
    EXPECT_TRUE(outside_check(dir, "check_vtk.py",
                              {"--existing", dir.string(), "40", "40", "1", "2.5", "2.0", "1.0"}, "vtk.txt"))
        << vostik_test::read_file(dir / "vtk.txt");

    // Snapshots: red curve and blue points; an empty area; a coloured map.
    const Pixels vario = drawing_area_pixels(dir / "vario.png");
    EXPECT_GT(vario.red, 100);
    EXPECT_GT(vario.blue, 50);
    const Pixels cleared = drawing_area_pixels(dir / "cleared.png");
    EXPECT_EQ(cleared.red + cleared.blue, 0);
    const Pixels map = drawing_area_pixels(dir / "map.png");
    EXPECT_GT(map.coloured, 100000);
    fs::remove_all(dir);
}

TEST(PlotRoutinesGui, FileOfAnotherGridIsRefusedAndNothingWritten) {
    const fs::path dir = work_dir();
    vostik_test::write_g_fields(dir / "G_Fields.out", {smooth_field(20, 20, 1, 1)});
    const ProgramRun r = run(dir, "40 40 1 2.5 2.0 1.0 1 1 0 1 demo",
                             "press VarioG\nanswer ok\npress 2D Map\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // What the file holds against what the grid needs first, the line at
    // fault after.
    EXPECT_TRUE(contains(r.log, "dialog warning \"G_Fields.out holds realizations of 400 cells, but the project's "
                                "grid of 40 x 40 x 1 has 1600 cells: the file was not written for this grid. Run the "
                                "generator for this project.\nG_Fields.out ends after line 402: realization 1 of a "
                                "grid of 1600 cells"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "No variogram computed.")) << r.log;
    EXPECT_TRUE(contains(r.log, "No map drawn.")) << r.log;
    EXPECT_FALSE(fs::exists(dir / "demo.Exp_Vg"));
    EXPECT_FALSE(fs::exists(dir / "demo.Theo_Vg"));
    fs::remove_all(dir);
}

TEST(PlotRoutinesGui, RealizationsOfOtherParametersAreNotPlotted) {
    // G_Fields.out on the project's grid, but inputdata.dat, the input of the
    // run that wrote it, has another sill and 5 realizations: every reader
    // refuses, nothing is drawn or written.
    const fs::path dir = work_dir();
    vostik_test::write_g_fields(dir / "G_Fields.out", {smooth_field(40, 40, 1, 1)});
    const ProgramRun setup = run(dir, "40 40 1 2.5 2.0 1.0 1 1 0 1 demo", "close\n");
    ASSERT_EQ(setup.status, 0) << setup.err << setup.log;
    std::string input = vostik_test::read_file(dir / "inputdata.dat");
    const auto replace_line = [&input](const std::string& from, const std::string& to) {
        const std::size_t at = input.find(from);
        ASSERT_NE(at, std::string::npos) << from << "\n" << input;
        input.replace(at, from.size(), to);
    };
    replace_line("\r\n     1.000     0.001     0.000\r\n", "\r\n     4.000     0.001     0.000\r\n");
    replace_line("\r\n         1                   0\r\n", "\r\n         5                   0\r\n");
    vostik_test::write_file(dir / "inputdata.dat", input);

    const ProgramRun r = run(dir, "40 40 1 2.5 2.0 1.0 1 1 0 1 demo",
                             "press VarioG\nanswer ok\npress 2D Map\nanswer ok\npress Paraview\nanswer ok\n"
                             "snapshot refused.png\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::string refusal =
        "The realizations on disk were generated for other parameters; run the generator for this project.\n"
        "G_Fields.out holds the run of inputdata.dat, which differs from project demo as it was last run, created "
        "or opened (the values the plots use; the form may show others) in:\n"
        "  Sill: 4.000 in inputdata.dat, 1.000 in project demo\n"
        "  Number of MC runs: 5 in inputdata.dat, 1 in project demo\n";
    for (const char* what : {"No variogram computed.", "No map drawn.", "K_Dis.vtk not written."})
        EXPECT_TRUE(contains(r.log, "dialog warning \"" + refusal + what + "\" -> ok")) << what << "\n" << r.log;
    EXPECT_FALSE(fs::exists(dir / "demo.Exp_Vg"));
    EXPECT_FALSE(fs::exists(dir / "K_Dis.vtk"));
    EXPECT_FALSE(contains(r.out, "end routine Plot2D")) << r.out;
    EXPECT_EQ(drawing_area_pixels(dir / "refused.png").coloured, 0);

    // Without inputdata.dat nobody knows whose realizations they are.
    fs::remove(dir / "inputdata.dat");
    vostik_test::write_file(dir / "inputdata.dat", "");
    const ProgramRun e = run(dir, "40 40 1 2.5 2.0 1.0 1 1 0 1 demo", "press VarioG\nanswer ok\nclose\n");
    EXPECT_TRUE(contains(e.log, "dialog warning \"The realizations on disk were generated for other parameters; run "
                                "the generator for this project.\ninputdata.dat, the input of the run whose "
                                "realizations G_Fields.out holds, cannot be read: forrtl: severe (24): end-of-file "
                                "during read, unit 1, file inputdata.dat"))
        << e.log;
    EXPECT_FALSE(fs::exists(dir / "demo.Exp_Vg"));
    fs::remove_all(dir);
}

TEST(PlotRoutinesGui, HugeGridIsRefusedWithAMessageAndTheWindowStays) {
    // A project of 46340 x 46340 cells (2147395600) against the realizations
    // of a 20 x 20 grid: refused by the file's size, before any memory is
    // asked for. Then a file as large as the grid needs (sparse) under an
    // address space of 6 GB: the memory cannot be had, which is said.
    const fs::path dir = work_dir();
    vostik_test::write_g_fields(dir / "G_Fields.out", {smooth_field(20, 20, 1, 1)});
    const std::string project = "46340 46340 1 1.0 1.0 1.0 1 1 0 1 huge";
    const std::string script = "press VarioG\nanswer ok\npress 2D Map\nanswer ok\npress Paraview\nanswer ok\nclose\n";
    ProgramRun r = run(dir, project, script);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::string words = "G_Fields.out holds realizations of 400 cells, but the project's grid of 46340 x 46340 "
                              "x 1 has 2147395600 cells: the file was not written for this grid. Run the generator "
                              "for this project.\nG_Fields.out ends after line 402";
    EXPECT_EQ(vostik_test::count_of(r.log, "dialog warning \"" + words), 3u) << r.log;
    EXPECT_TRUE(contains(r.out, " out\n")) << r.out;  // closed by the script, not ended by an error

#if !defined(__SANITIZE_ADDRESS__)
    vostik_test::write_g_fields(dir / "G_Fields.out", {});
    fs::resize_file(dir / "G_Fields.out", 6ull * 46340 * 46340 + 104);
    r = vostik_test::run_scripted(HARNESS, dir, script, {}, 6ull << 30);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::string memory = "dialog warning \"Not enough memory to read realization 1 of G_Fields.out: its "
                               "2147395600 cells need 17.2 GB. Free some memory, or choose a smaller grid.\n";
    for (const char* what : {"No variogram computed.", "No map drawn.", "K_Dis.vtk not written."})
        EXPECT_TRUE(contains(r.log, memory + what + "\" -> ok")) << what << "\n" << r.log;
    EXPECT_TRUE(contains(r.out, " out\n")) << r.out;
#endif
    EXPECT_FALSE(fs::exists(dir / "huge.Exp_Vg"));
    EXPECT_FALSE(fs::exists(dir / "K_Dis.vtk"));
    fs::remove_all(dir);
}

TEST(PlotRoutinesGui, LayeredGridShowsLayerOneAndPrintsWithoutVariogram) {
    const fs::path dir = work_dir();
    vostik_test::write_g_fields(dir / "G_Fields.out", {smooth_field(12, 10, 3, 1)});
    const ProgramRun r = run(dir, "12 10 3 1.0 1.0 1.0 1 4 0 1 -",
                             "press 2D Map\nsnapshot layer.png\n"
                             "press Print\nanswer PNG\nanswer ok\n"
                             "press VarioG\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Figure printed: dislin.png (map of realization 1).\n"
                                "Variog. not printed: no variogram has been computed.\" -> ok"))
        << r.log;
    EXPECT_TRUE(fs::exists(dir / "dislin.png"));
    EXPECT_FALSE(fs::exists(dir / "dislin_1.png"));
    // The empty project name gives the files ".Exp_Vg" and ".Theo_Vg".
    EXPECT_TRUE(fs::exists(dir / ".Exp_Vg"));
    EXPECT_TRUE(fs::exists(dir / ".Theo_Vg"));
    EXPECT_GT(drawing_area_pixels(dir / "layer.png").coloured, 50000);
    fs::remove_all(dir);
}

TEST(PlotRoutinesGui, FilesThatCannotBeWrittenAreReported) {
    const fs::path dir = work_dir();
    vostik_test::write_g_fields(dir / "G_Fields.out", {smooth_field(20, 20, 1, 1)});
    // Directories in the way of the variogram file and of K_Dis.vtk, and
    // every figure-file name of PNG already taken.
    fs::create_directory(dir / "demo.Exp_Vg");
    fs::create_directory(dir / "K_Dis.vtk");
    std::vector<std::string> taken = {"dislin.png"};
    for (int i = 1; i <= 9999; ++i) {
        const std::string n = std::to_string(i);
        taken.push_back(std::string("dislin").substr(0, 7 - n.size()) + "_" + n + ".png");
    }
    for (const std::string& f : taken) std::ofstream(dir / f) << "";
    const ProgramRun r = run(dir, "20 20 1 1.0 1.0 1.0 1 1 0 1 demo",
                             "press VarioG\nanswer ok\n"
                             "press Print\nanswer PNG\nanswer ok\n"
                             "press Paraview\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"demo.Exp_Vg could not be written")) << r.log;
    EXPECT_TRUE(contains(r.out, " end routine Plot2D T F\n")) << r.out;  // still plotted
    EXPECT_TRUE(contains(r.log, "dialog warning \"Figure not printed: its files could not be written")) << r.log;
    EXPECT_FALSE(contains(r.log, "Figure printed")) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"K_Dis.vtk could not be written")) << r.log;
    EXPECT_FALSE(contains(r.log, "saved !")) << r.log;
    EXPECT_TRUE(fs::is_directory(dir / "K_Dis.vtk"));
    EXPECT_FALSE(fs::exists(dir / "K_Dis.vtk.part"));
    fs::remove_all(dir);
}

}  // namespace
