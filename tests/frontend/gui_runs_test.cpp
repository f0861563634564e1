// Drives vostik_gui headless with the real generator: the buttons that read
// the realizations ("VarioG", "Next Vario", "2D Map", "Next Map", "Print",
// "Paraview") read only the last run of this session that succeeded, of the
// project open now; "Print" takes both its pages from the run on disk and
// says which realization each shows and where it went; a refusal for other
// parameters says which values it compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::count_of;
using vostik_test::ProgramRun;
using vostik_test::read_file;
using vostik_test::write_file;

namespace {

const fs::path& ENGINE = vostik_test::ENGINE_PROGRAM;
const fs::path SNAPSHOTS = fs::path(VOSTIK_BINARY_DIR) / "tests" / "frontend" / "gui_runs_snapshots";

// Widget ids of the first form of a session: Nx 23, Ny 25, sill 39, the
// correlation lengths 44 to 46.
constexpr int NX = 23, NY = 25, SILL = 39, A1 = 44, A2 = 45;

struct Session : vostik_test::ScriptedFolder {
    // bin/vostik_engine starts the real generator, after `before` and
    // followed by `after` (shell lines, run in the working directory; the
    // number of the call is in $n).
    explicit Session(const std::string& before = "", const std::string& after = "") : ScriptedFolder("runs") {
        stub("vostik_engine", "n=$(($(cat calls 2>/dev/null || echo 0) + 1))\necho $n > calls\n" + before + "\n\"" +
                                  ENGINE.string() + "\"\nstatus=$?\n" + after + "\nexit $status\n");
        fs::copy_file(fs::path(VOSTIK_SOURCE_DIR) / "examples" / "basic" / "logconductivity.dat",
                      dir / "logconductivity.dat");
    }
    // Keeps `file` of the session in the build tree for a look.
    void keep(const std::string& file, const std::string& as) const {
        fs::create_directories(SNAPSHOTS);
        if (fs::exists(dir / file)) fs::copy_file(dir / file, SNAPSHOTS / as, fs::copy_options::overwrite_existing);
    }
};

std::string type(int id, const std::string& text) { return "type " + std::to_string(id) + " " + text + "\n"; }

// A new exponential project `name` on 20 x 20 cells.
std::string new_project(const std::string& name) {
    return "menu Project/New project\nanswer " + name + "\nanswer 1\n" + type(NX, "20") + type(NY, "20");
}

}  // namespace

TEST(GuiRuns, AfterAFailedRunNoButtonReadsThePreviousRealizations) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    // The second run finds a broken measurement file and fails; the
    // realizations of the first run are still on disk.
    Session s("if [ $n -ge 2 ]; then printf 'not a measurement file\\n' > logconductivity.dat; fi");
    const ProgramRun r = s.run(new_project("fail") +
                               "press Vostik\nanswer 2\nanswer ok\n"
                               "press VarioG\n" +
                               type(A1, "5") +
                               "press Vostik\nanswer 2\nanswer ok\n"
                               "echo after the failed run\n"
                               "press Paraview\nanswer ok\n"
                               "press Print\nanswer ok\n"
                               "press VarioG\nanswer ok\n"
                               "press Next Vario\nanswer ok\n"
                               "press 2D Map\nanswer ok\n"
                               "press Next Map\nanswer ok\n"
                               "snapshot failed.png\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::size_t at = r.log.find("echo after the failed run");
    ASSERT_NE(at, std::string::npos) << r.log;
    const std::string after = r.log.substr(at);
    const std::string failed = "The last run of the generator failed, so there are no fields to plot. Correct the "
                               "project and run the generator again.\nThe generator ";
    for (const char* not_done : {"K_Dis.vtk not written.", "Figure not printed.", "No variogram computed.",
                                 "No map drawn."})
        EXPECT_TRUE(contains(after, not_done + std::string("\" -> ok"))) << not_done << "\n" << after;
    EXPECT_EQ(count_of(after, "dialog warning \"" + failed), 6u) << after;
    EXPECT_FALSE(contains(after, "saved !")) << after;
    EXPECT_FALSE(contains(after, "Figure printed")) << after;
    EXPECT_FALSE(contains(after, "dialog list \"File format\"")) << after;
    EXPECT_FALSE(fs::exists(s.dir / "K_Dis.vtk"));
    EXPECT_FALSE(fs::exists(s.dir / "dislin.pdf"));
    // Only the first run's variogram was plotted.
    EXPECT_EQ(count_of(r.out, " end routine Plot2D"), 1u) << r.out;
    s.keep("failed.png", "failed_run.png");
}

TEST(GuiRuns, PrintTakesBothPagesFromTheRunOnDisk) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    Session s;
    // A run with correlation lengths of 3 and its variogram, printed; a run
    // with 25, printed before any variogram of it; its variogram, printed.
    const ProgramRun r = s.run(new_project("mix") + type(A1, "3") + type(A2, "3") +
                               "press Vostik\nanswer 2\nanswer ok\n"
                               "press VarioG\n"
                               "press Print\nanswer PNG\nanswer ok\n" +
                               type(A1, "25") + type(A2, "25") +
                               "press Vostik\nanswer 2\nanswer ok\n"
                               "press Print\nanswer PNG\nanswer ok\n"
                               "press VarioG\n"
                               "press Print\nanswer PNG\nanswer ok\n"
                               "close\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_EQ(count_of(r.log, "dialog message \"End of field generation !"), 2u) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Figure printed: dislin.png (map of realization 1) and dislin_1.png "
                                "(variogram of realization 1).\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Figure printed: dislin_2.png (map of realization 1) and "
                                "dislin_3.png (variogram of realization 1, computed for this print: the last "
                                "variogram plot was of an earlier run).\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog message \"Figure printed: dislin_4.png (map of realization 1) and "
                                "dislin_5.png (variogram of realization 1).\" -> ok"))
        << r.log;
    // The second print is all of the second run: its variogram page is the
    // one the variogram plot of that run prints, bit for bit, and not the
    // first run's.
    const std::string page3 = read_file(s.dir / "dislin_3.png");
    ASSERT_FALSE(page3.empty());
    EXPECT_EQ(page3, read_file(s.dir / "dislin_5.png"));
    EXPECT_NE(page3, read_file(s.dir / "dislin_1.png"));
    EXPECT_EQ(read_file(s.dir / "dislin_2.png"), read_file(s.dir / "dislin_4.png"));
    EXPECT_NE(read_file(s.dir / "dislin_2.png"), read_file(s.dir / "dislin.png"));
    EXPECT_FALSE(fs::exists(s.dir / "dislin_6.png"));
    EXPECT_TRUE(vostik_test::outside_check(s.dir, "check_figures.py", {s.dir.string()}, "figures.txt"))
        << read_file(s.dir / "figures.txt");
    s.keep("dislin_2.png", "print_map.png");
    s.keep("dislin_3.png", "print_variogram.png");
}

TEST(GuiRuns, RefusalForOtherParametersSaysWhichValuesItCompared) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    // After the run, inputdata.dat is given a sill of 22 (another program
    // wrote it); the project holds 5 and the form shows 7.
    Session s("", "sed -i 's/^     5.000     0.001/    22.000     0.001/' inputdata.dat");
    const ProgramRun r = s.run(new_project("cmp") + type(SILL, "5") +
                               "press Vostik\nanswer 2\nanswer ok\n" + type(SILL, "7") + type(NX, "50") +
                               "press VarioG\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"The realizations on disk were generated for other parameters; run "
                                "the generator for this project.\nG_Fields.out holds the run of inputdata.dat, which "
                                "differs from project cmp as it was last run, created or opened (the values the plots "
                                "use; the form may show others) in:\n"
                                "  Sill: 22.000 in inputdata.dat, 5.000 in project cmp (the form shows 7.000)\n"
                                "No variogram computed.\" -> ok"))
        << r.log;
}
