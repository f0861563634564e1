// Drives vostik_gui headless through the kit's scripted mode: new and
// reopened projects, the run button's checks, the two files it writes, and
// the generator it starts (a stub that records what it saw, and once the real
// vostik_engine).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::dump_after;
using vostik_test::ProgramRun;
using vostik_test::read_file;
using vostik_test::write_file;

namespace {

const fs::path& GUI = vostik_test::GUI_PROGRAM;
const fs::path& ENGINE = vostik_test::ENGINE_PROGRAM;

struct Work : vostik_test::ScriptedFolder {
    Work() : ScriptedFolder("projects") {}

    // A stand-in generator in dir/bin (or in `where`): records its working
    // directory, its argument count and the input file it found, then ends
    // with `status`.
    void stub_engine(int status, const fs::path& where = {}) const {
        vostik_test::write_stub(where.empty() ? dir / "bin" : where, "vostik_engine",
                                "pwd >> \"" + (dir / "engine_cwd.txt").string() + "\"\necho \"$#\" >> \"" +
                                    (dir / "engine_args.txt").string() + "\"\ncp inputdata.dat \"" +
                                    (dir / "engine_input.dat").string() + "\"\nexit " + std::to_string(status) +
                                    "\n");
    }

    // The real generator in dir/bin, and the example's measurement file,
    // which every run reads, in the work dir.
    void real_engine() const {
        fs::create_symlink(ENGINE, dir / "bin" / "vostik_engine");
        fs::copy_file(fs::path(VOSTIK_SOURCE_DIR) / "examples" / "basic" / "logconductivity.dat",
                      dir / "logconductivity.dat");
    }
};

std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back("<no CR LF>" + bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Widget ids of the first form of a session: the main window takes 1 to 11.
// Mesh values 22 to 27; angles 33 to 35; second row 39, 40; third row 44 to
// 46 (44, 45 for Matern); then the box and alpha.
struct FirstForm {
    int XMAX = 22, NX = 23, YMAX = 24, NY = 25, ZMAX = 26, NZ = 27;
    int SILL = 39, NUGGET = 40, THIRD0 = 44, THIRD1 = 45, THIRD2 = 46, BOX = 48, ALPHA = 50;
};

const char* NEW_TPV_EXP = "menu Project/New project\nanswer aquifer\nanswer 5\n";
// The same where aquifer.proj exists: the question whether its run may
// replace that file is answered with OK.
const char* NEW_TPV_EXP_AGAIN = "menu Project/New project\nanswer aquifer\nanswer ok\nanswer 5\n";

// What the box of a failed run adds about the files the front end wrote.
std::string files_written(const std::string& project_file) {
    return "\nBefore starting the generator, the front end saved the project to " + project_file +
           " and wrote inputdata.dat.";
}

// The start of the box at the end of a run of `nmc` realizations, written as
// a text file (the options of a new project); the time follows.
std::string end_of_run(int nmc) {
    return "dialog message \"End of field generation !\n" + std::to_string(nmc) +
           " realizations written to G_Fields.out in ";
}

}  // namespace

TEST(GuiProjects, NewProjectRunWritesBothFilesAndStartsTheGenerator) {
    Work w;
    w.stub_engine(0);
    const ProgramRun r = w.run(
        "menu Project/New project\nanswer aquifer\nanswer Exponential\n"
        "press Vostik\nanswer 20\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog text \"Project name\" \"\" -> \"aquifer\"")) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog list \" Model Selection\" "
                                "\"Exponential|Spherical|Gaussian|Matern|TPV_exp|TPV_gauss\" preset 1 -> 1"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog text \"Number of MC runs:\" \"\" -> \"20\"")) << r.log;
    EXPECT_TRUE(contains(r.log, end_of_run(20))) << r.log;

    // The generator ran once, in the working directory, without arguments,
    // and found the input file already written.
    EXPECT_EQ(read_file(w.dir / "engine_cwd.txt"), fs::canonical(w.dir).string() + "\n");
    EXPECT_EQ(read_file(w.dir / "engine_args.txt"), "0\n");
    const std::string proj = read_file(w.dir / "aquifer.proj");
    const std::string input = read_file(w.dir / "inputdata.dat");
    EXPECT_EQ(read_file(w.dir / "engine_input.dat"), input);

    // Both files: 32 CR LF lines, the same but for the seed of line 25.
    const auto pl = crlf_lines(proj), il = crlf_lines(input);
    ASSERT_EQ(pl.size(), 32u) << proj;
    ASSERT_EQ(il.size(), 32u) << input;
    EXPECT_EQ(proj.size(), input.size());
    for (std::size_t i = 0; i < 32; ++i) {
        if (i != 24) { EXPECT_EQ(pl[i], il[i]) << "line " << i + 1; }
    }
    EXPECT_EQ(pl[2], "        40        40         1");
    EXPECT_EQ(pl[5], "     2.500     2.000     0.100");
    EXPECT_EQ(pl[8], "         0");
    EXPECT_EQ(pl[11], "         1");
    EXPECT_EQ(pl[14], "     1.000     0.001     0.000");
    EXPECT_EQ(pl[17], "     1.200     1.200     1.200     5.000");
    EXPECT_EQ(pl[20], "     0.000     0.000     0.000");
    EXPECT_EQ(pl[27], "         0     1.250");
    EXPECT_EQ(pl[31], "         1         0         1         1");
    for (const auto& l : {pl[24], il[24]}) {
        ASSERT_EQ(l.size(), 30u);
        EXPECT_EQ(l.substr(0, 10), "        20");
        const int seed = std::stoi(l.substr(10));
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 86399);
    }
    // The accented e of "Matern" is the single byte 0xE9, on lines 11 and 13.
    EXPECT_EQ(pl[10].size(), 114u);
    EXPECT_EQ(pl[12].size(), 103u);
    EXPECT_TRUE(contains(pl[10], "Mat\xE9rn;"));
    EXPECT_TRUE(contains(pl[12], "[Mat\xE9rn parameter"));

    // The console: name, summary, files, generator, each a whole line. A
    // free-format line is one blank and its texts, so the texts that begin
    // with a blank stand after two.
    for (const char* line : {"\n  New file name:aquifer\n", "\n ....... QZ Data ...................\n",
                             "\n .. Covariance model: Exponential \n", "\n  ... Saved to:aquifer.proj\n",
                             "\n  Call generator ...\n", "\n  End generator ...\n"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "Sub Gaussian distribution:")) << r.out;
    EXPECT_TRUE(contains(r.out + r.err, "Warning in erase: called at level 0")) << r.out << r.err;
}

TEST(GuiProjects, GeneratorFailureIsReportedAndThePlotsWait) {
    Work w;
    w.stub_engine(0);
    // A first run succeeds; the second fails with status 5: the plot buttons
    // then say that the last run failed, and why.
    std::string script = std::string(NEW_TPV_EXP) +
                         "press Vostik\nanswer 2\nanswer ok\n"
                         "echo second run\n";
    write_file(w.dir / "script_part2.txt", "");
    ProgramRun r = w.run(script + "close\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, end_of_run(2))) << r.log;

    w.stub_engine(5);
    r = w.run(std::string(NEW_TPV_EXP_AGAIN) + "press Vostik\nanswer 2\nanswer ok\npress VarioG\nanswer ok\n"
              "press 2D Map\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::string engine = (w.dir / "bin" / "vostik_engine").string();
    EXPECT_FALSE(contains(r.log, "End of field generation !")) << r.log;
    const std::string failure = "The generator vostik_engine failed with exit status 5 without a message of its own" +
                                files_written("aquifer.proj");
    EXPECT_TRUE(contains(r.log, "dialog warning \"" + failure + "\" -> ok")) << r.log;
    const std::string waiting = "dialog warning \"The last run of the generator failed, so there are no fields to "
                                "plot. Correct the project and run the generator again.\n" + failure;
    EXPECT_TRUE(contains(r.log, "press VarioG\n" + waiting + "\nNo variogram computed.\" -> ok")) << r.log;
    EXPECT_TRUE(contains(r.log, "press 2D Map\n" + waiting + "\nNo map drawn.\" -> ok")) << r.log;
    // The files were written all the same.
    EXPECT_TRUE(fs::exists(w.dir / "aquifer.proj"));
    EXPECT_TRUE(fs::exists(w.dir / "inputdata.dat"));

    // No generator at all.
    fs::remove(w.dir / "bin" / "vostik_engine");
    r = w.run(std::string(NEW_TPV_EXP_AGAIN) + "press Vostik\nanswer 2\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"The generator vostik_engine could not be started: No such file "
                                "or directory" + files_written("aquifer.proj") + "\" -> ok"))
        << r.log;
}

TEST(GuiProjects, GeneratorBesideTheProgramComesFirst) {
    Work w;
    w.stub_engine(7);  // the one on PATH fails
    fs::create_directories(w.dir / "app");
    fs::copy_file(GUI, w.dir / "app" / "vostik_gui");
    w.stub_engine(0, w.dir / "app");
    const ProgramRun r = w.run(std::string(NEW_TPV_EXP) + "press Vostik\nanswer 2\nanswer ok\nclose\n",
                               w.dir / "app" / "vostik_gui");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, end_of_run(2))) << r.log;
}

TEST(GuiProjects, FailedChecksKeepTheFormAndWriteNothing) {
    Work w;
    w.stub_engine(0);
    FirstForm f;
    // TPV exponential on 100 x 80 with 40 x 40 cells: the largest cell is 2.5.
    const std::string t0 = "type " + std::to_string(f.THIRD0) + " ";
    const std::string t1 = "type " + std::to_string(f.THIRD1) + " ";
    const std::string t2 = "type " + std::to_string(f.THIRD2) + " ";
    const std::string script = std::string(NEW_TPV_EXP) + "dump\n" +
        t0 + "2.4\npress Vostik\nanswer ok\n" +        // check 1 beyond its bound
        t0 + "2.5\n" + t1 + "80.5\npress Vostik\nanswer ok\n" +  // check 1 at, check 2 beyond
        t1 + "80\n" + t2 + "0.5\npress Vostik\nanswer ok\n" +    // check 2 at, check 3 at
        t2 + "0\npress Vostik\nanswer ok\n" +                    // Hurst of 0
        t2 + "0.49\ntype " + std::to_string(f.ALPHA) + " 2.01\npress Vostik\nanswer ok\n" +
        "type " + std::to_string(f.ALPHA) + " 2.0\ntype " + std::to_string(f.NX) + " 0\npress Vostik\nanswer ok\n" +
        "type " + std::to_string(f.NX) + " 40\ntype " + std::to_string(f.SILL) + " 1e7\npress Vostik\nanswer ok\n" +
        "type " + std::to_string(f.SILL) + " 1\npress Vostik\nanswer 0\nanswer ok\n" +  // run count 0
        "press Vostik\nanswer 2.5\nanswer ok\n" +
        "press Vostik\nanswer 3\nanswer ok\nclose\n";
    const ProgramRun r = w.run(script);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "widget 44 text parent 43 ")) << r.log;
    const char* messages[] = {
        "Lower cut should be greater than cell size !", "Upper cut should be smaller than domain size !",
        "Hurst should be <0.5", "Hurst should be >0", "Alpha should be from 1.0 to 2.0 (both included)",
        "Nx should be at least 1",
        "Param A cannot be written in the input file: it must be a finite number from -99999.999 to 999999.999",
        "Number of MC runs should be a whole number of at least 1"};
    std::size_t at = 0;
    for (const char* m : messages) {
        const std::size_t found = r.log.find("dialog warning \"" + std::string(m) + "\" -> ok", at);
        EXPECT_NE(found, std::string::npos) << m << "\n" << r.log;
        if (found != std::string::npos) at = found;
    }
    for (const char* line : {" Lower cut should be greater than cell size ! 2.4\n",
                             " Upper cut greater than domain size ! 80.5\n", "  Wrong Hust value h<0.50 0.5\n",
                             "  Wrong Hurst value h>0 0\n", "  Wrong alpah value  2.01\n", "  Wrong Nx value 0\n",
                             "  Wrong number of MC runs: 0\n", "  Wrong number of MC runs: 2.5\n"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    // Only the last press wrote and ran: one generator start, with 3 runs.
    EXPECT_EQ(read_file(w.dir / "engine_args.txt"), "0\n");
    const auto lines = crlf_lines(read_file(w.dir / "aquifer.proj"));
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[14], "     1.000     0.001     0.980");
    EXPECT_EQ(lines[17], "    80.000    80.000    80.000     2.500");
    EXPECT_EQ(lines[24].substr(0, 10), "         3");
    EXPECT_EQ(lines[27], "         0     2.000");
    EXPECT_TRUE(contains(r.log, end_of_run(3))) << r.log;
}

TEST(GuiProjects, ReopenedProjectKeepsItsValues) {
    Work w;
    w.stub_engine(0);
    // A Matern project with measurements and output options of its own, in
    // the working directory; chosen by its absolute path.
    const std::string proj =
        vostik_test::matern_project("         3", "         0         2         1         3");
    write_file(w.dir / "site.proj", proj);
    const std::string chosen = (w.dir / "site.proj").string();
    const ProgramRun r = w.run(
        "menu Project/Existing project\nanswer " + chosen + "\ndump\n"
        "press Vostik\nanswer 7\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog file \"Choose the project file name\" \"*.proj\" \"\" -> \"" + chosen + "\""))
        << r.log;
    for (const char* line : {" ....... READ QZ Data ...................\n", " INPUT file :site.proj\n",
                             " .. Covariance model: Matern \n", " Matern parameters  : 6 1.5\n"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    std::string shown = chosen;
    if (shown.size() < 120) shown.resize(120, ' ');
    EXPECT_TRUE(contains(r.out, " myfile:" + shown + "\n")) << r.out;
    // The form shows the project: 100 x 80 x 1 on 50 x 20 x 2 cells, the
    // Matern rows, Sub-Gaussian with alpha 1.75.
    for (const char* field : {"\"  100.0000\"", "\"   80.0000\"", "\"    1.0000\"", "\"  50\"", "\"  20\"",
                              "\"   30.0000\"", "\"    2.0000\"", "\"    0.1000\"", "\"    6.0000\"",
                              "\"    1.5000\"", "\"    1.7500\"", "\"Parameters for Matern Covariance\""}) {
        EXPECT_TRUE(contains(r.log, field)) << field << "\n" << r.log;
    }
    EXPECT_TRUE(contains(r.log, "widget 47 box parent 46 ")) << r.log;
    EXPECT_TRUE(contains(r.log, "\"2\"")) << r.log;
    // The run writes back the measurements and options of the file.
    const auto lines = crlf_lines(read_file(w.dir / "site.proj"));
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[2], "        50        20         2");
    EXPECT_EQ(lines[5], "     2.000     4.000     0.500");
    EXPECT_EQ(lines[8], "         3");
    EXPECT_EQ(lines[11], "         5");
    EXPECT_EQ(lines[14], "     2.000     0.100     1.500");
    EXPECT_EQ(lines[17], "     6.000     6.000     6.000     5.000");
    EXPECT_EQ(lines[20], "    30.000     0.000     0.000");
    EXPECT_EQ(lines[27], "         1     1.750");
    EXPECT_EQ(lines[31], "         0         2         1         3");
    EXPECT_TRUE(contains(r.out, " Sub Gaussian distribution: 1.75\n")) << r.out;
    EXPECT_TRUE(contains(r.out, " Matern parameter   : 6 1.5\n")) << r.out;
}

// A project lives in the working folder: a file chosen elsewhere whose name
// the working folder holds is refused, and nothing changes; the working
// folder's own file opens by any path that leads to it.
TEST(GuiProjects, ProjectChosenInAnotherFolderIsRefusedWhenTheWorkingFolderHoldsItsName) {
    // Exponential projects: first.proj (lengths 3), site.proj (lengths 12) in
    // the working folder; in a sibling folder another site.proj (lengths 77)
    // and other.proj, which the working folder does not hold.
    const auto project = [](const char* length) {
        const std::string l = length;
        return vostik_test::example_input_with({{6, l + l + l + "     0.100"}});
    };
    const std::string first = project("     3.000"), site = project("    12.000"), far = project("    77.000");
    const std::string warning_end = ": a project is read from and saved to the working folder, which holds another "
                                    "site.proj. Copy the file into DIR (under another name, to keep the site.proj "
                                    "there), or start vostik_gui in the file's folder.";
    struct Case {
        const char* what;
        std::string chosen;      // as answered in the folder "work"; "W" stands for the test's folder
        bool refused_elsewhere;  // refused as a file in another folder
        std::string warning;     // any other warning
    };
    const Case cases[] = {
        {"the sibling folder's site.proj", "../elsewhere/site.proj", true, ""},
        {"a site.proj in a folder that does not exist", "/no/such/folder/site.proj", true, ""},
        {"by its name", "site.proj", false, ""},
        {"from the working folder", "./site.proj", false, ""},
        {"by its absolute path", "W/work/site.proj", false, ""},
        {"through the parent folder", "../work/site.proj", false, ""},
        {"through a linked folder", "W/linked/site.proj", false, ""},
        {"by a link in another folder", "../links/site.proj", false, ""},
        {"a file the working folder does not hold", "../elsewhere/other.proj", false,
         "Project file other.proj not found in the working directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work w;
        w.stub_engine(0);
        const fs::path work = w.dir / "work", elsewhere = w.dir / "elsewhere";
        fs::create_directories(work);
        fs::create_directories(elsewhere);
        fs::create_directories(w.dir / "links");
        fs::create_directory_symlink(work, w.dir / "linked");
        fs::create_symlink(work / "site.proj", w.dir / "links" / "site.proj");
        write_file(work / "first.proj", first);
        write_file(work / "site.proj", site);
        write_file(elsewhere / "site.proj", far);
        write_file(elsewhere / "other.proj", far);
        std::string chosen = c.chosen;
        if (chosen.rfind("W/", 0) == 0) chosen.replace(0, 1, w.dir.string());

        // first.proj is open when the file is chosen; a run follows.
        const ProgramRun r = vostik_test::run_scripted(
            GUI, work,
            "menu Project/Existing project\nanswer first.proj\necho before\ndump\n"
            "menu Project/Existing project\nanswer " + chosen + "\n" +
                (c.refused_elsewhere || !c.warning.empty() ? "answer ok\n" : "") +
                "echo after\ndump\npress Vostik\nanswer 2\nanswer ok\nclose\n",
            vostik_test::path_env(w.dir / "bin"));
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        const std::string chosen_part = r.log.substr(r.log.find("echo before"));
        ASSERT_TRUE(contains(dump_after(r.log, "before"), "\"    3.0000\"")) << r.log;
        const std::string folder = fs::canonical(work).string();
        if (c.refused_elsewhere) {
            std::string end = warning_end;
            end.replace(end.find("DIR"), 3, folder);
            const std::string refusal = chosen + " is not in the working folder " + folder;
            EXPECT_TRUE(contains(chosen_part, "dialog warning \"" + refusal + end + "\" -> ok\n")) << r.log;
            EXPECT_TRUE(contains(r.out, " INPUT file :site.proj\n " + refusal + "\n")) << r.out;
        } else if (!c.warning.empty()) {
            EXPECT_TRUE(contains(chosen_part, "dialog warning \"" + c.warning + "\" -> ok\n")) << r.log;
        } else {
            EXPECT_FALSE(contains(chosen_part, "dialog warning")) << r.log;
        }
        const bool opened = !c.refused_elsewhere && c.warning.empty();
        if (opened) {
            // The working folder's site.proj: its lengths on the form, saved by the run.
            EXPECT_TRUE(contains(dump_after(r.log, "after"), "\"   12.0000\"")) << r.log;
            EXPECT_EQ(crlf_lines(read_file(work / "site.proj"))[17], "    12.000    12.000    12.000     0.100");
            EXPECT_EQ(read_file(work / "first.proj"), first);
        } else {
            // The form, the open project and every file as they were: the run saves first.proj.
            EXPECT_EQ(dump_after(r.log, "before"), dump_after(r.log, "after"));
            EXPECT_EQ(read_file(work / "site.proj"), site);
            EXPECT_EQ(crlf_lines(read_file(work / "first.proj"))[17], "     3.000     3.000     3.000     0.100");
        }
        EXPECT_TRUE(contains(r.log, end_of_run(2))) << r.log;
        EXPECT_EQ(read_file(elsewhere / "site.proj"), far);
        EXPECT_EQ(read_file(elsewhere / "other.proj"), far);
        EXPECT_FALSE(fs::exists(work / "other.proj"));
        EXPECT_TRUE(fs::is_symlink(w.dir / "links" / "site.proj"));
    }
}

TEST(GuiProjects, RefusedNamesAndUnreadableProjectsLeaveTheProject) {
    Work w;
    w.stub_engine(0);
    write_file(w.dir / "short.proj", "% only a comment\r\n");
    const ProgramRun r = w.run(
        "menu Project/New project\nanswer ../outside\nanswer ok\n"
        "menu Project/New project\nanswer ..\nanswer ok\n"
        "menu Project/New project\nanswer good\nanswer Spherical\n"
        "menu Project/New project\ncancel\n"  // Cancel ends "New project": "good" stays
        "menu Project/Existing project\nanswer /x/missing.proj\nanswer ok\n"
        "menu Project/Existing project\nanswer noextension\nanswer ok\n"
        "menu Project/Existing project\nanswer short.proj\nanswer ok\n"
        "press Vostik\nanswer 2\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"Project name \\\"../outside\\\" holds a \\\"/\\\": give a plain "
                                "file name\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"Project name \\\"..\\\" is not a file name: give a plain file "
                                "name\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog text \"Project name\" \"good\" -> cancel")) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"Project file missing.proj not found in the working directory\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"\\\"noextension\\\" is not a project file: choose a file "
                                "name.proj\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"Project file short.proj ends after line 1: the line of NX, NY, NZ "
                                "is missing\" -> ok"))
        << r.log;
    EXPECT_FALSE(fs::exists(w.dir / "missing.proj"));
    EXPECT_EQ(read_file(w.dir / "short.proj"), "% only a comment\r\n");
    // The run wrote the spherical project "good", untouched by the refusals.
    const auto lines = crlf_lines(read_file(w.dir / "good.proj"));
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[11], "         3");
    EXPECT_FALSE(fs::exists(w.dir / "..proj"));
    EXPECT_FALSE(fs::exists(w.dir / "outside.proj"));
}

TEST(GuiProjects, RealGeneratorRunsOnTheWrittenInput) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    Work w;
    w.real_engine();
    write_file(w.dir / "old.out", "stale output\n");
    // A small exponential project: 20 x 10 cells, 3 realizations.
    FirstForm f;
    const ProgramRun r = w.run("menu Project/New project\nanswer real\nanswer 1\n"
                               "type " + std::to_string(f.NX) + " 20\ntype " + std::to_string(f.NY) + " 10\n"
                               "press Vostik\nanswer 3\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, end_of_run(3))) << r.out << r.err << r.log;
    EXPECT_FALSE(fs::exists(w.dir / "old.out"));  // the generator cleared the previous outputs
    // G_Fields.out, which the variogram and map buttons read, holds the three
    // realizations of the 200 cells after its two header lines (text, as the
    // output options of a new project ask).
    const auto lines = crlf_lines(read_file(w.dir / "G_Fields.out"));
    ASSERT_EQ(lines.size(), 2u + 3u * 200u);
    EXPECT_EQ(lines[0], "  Field n.      iEle                       G(iEle)");
    EXPECT_EQ(lines[1], "  --------  --------  ----------------------------");
    EXPECT_EQ(lines[601].substr(0, 20), "         3       200");
    EXPECT_TRUE(fs::exists(w.dir / "Mean_G.out"));
    EXPECT_TRUE(fs::exists(w.dir / "Var_G.out"));
    EXPECT_FALSE(fs::exists(w.dir / "Cov_GG.out"));  // covariance option 0
    // The generator's console lines came between the front end's.
    const std::size_t call = r.out.find("\n  Call generator ...\n");
    const std::size_t seed = r.out.find("process   0: seed =");
    const std::size_t end = r.out.find("\n  End generator ...\n");
    ASSERT_NE(seed, std::string::npos) << r.out;
    EXPECT_LT(call, seed);
    EXPECT_LT(seed, end);
}

TEST(GuiProjects, RealGeneratorRunShowsItsProgressAndEndsWithCountAndTime) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    Work w;
    w.real_engine();
    // 30 realizations: the generator reports every 10th.
    const ProgramRun r = w.run("menu Project/New project\nanswer progress\nanswer 1\n"
                               "press Vostik\nanswer 30\nanswer ok\ndump\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // The status line under the form, in order: started, the count of
    // realizations, every report of the generator, the end.
    std::size_t at = 0;
    for (const char* status : {"\"Generator started (0 s)\"\n", "\"Generating 30 realizations (",
                               "\"Field 10 out of 30 (", "\"Field 20 out of 30 (", "\"Field 30 out of 30 (",
                               "\"30 realizations written to G_Fields.out in "}) {
        const std::size_t found = r.log.find(status, at);
        ASSERT_NE(found, std::string::npos) << status << "\n" << r.log;
        EXPECT_EQ(r.log.substr(r.log.rfind('\n', found) + 1, 5), "text ") << r.log.substr(found - 20, 60);
        at = found;
    }
    // The end: how many realizations, where, and how long the run took (the
    // generator alone pauses a second before the first realization).
    const std::string end = end_of_run(30);
    const std::size_t box = r.log.find(end);
    ASSERT_NE(box, std::string::npos) << r.log;
    const double seconds = std::stod(r.log.substr(box + end.size()));
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 120.0);
    EXPECT_EQ(r.log.substr(box + end.size()).find(" s.\" -> ok\n"), r.log.substr(box + end.size()).find(' '));
    // The status line and the full bar stay on the form.
    EXPECT_TRUE(contains(r.log, "label parent ")) << r.log;
    EXPECT_TRUE(contains(r.log, " 10,612 ")) << r.log;
    EXPECT_TRUE(contains(r.log, "pbar parent ")) << r.log;
    EXPECT_TRUE(contains(r.log, " \"10000\"\n")) << r.log;  // the bar at its end
    EXPECT_EQ(read_file(w.dir / "G_Fields.out").size(), 104u + 30u * 1600u * 52u);
}

TEST(GuiProjects, PlotsRefuseTheRealizationsOfAnotherProject) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    Work w;
    w.real_engine();
    // Project A (sill 5) on a 20 x 20 grid, run; project B, the same with a
    // sill of 22, reopened and run; A reopened: the realizations on disk are
    // B's.
    FirstForm f;
    ProgramRun r = w.run("menu Project/New project\nanswer a\nanswer 1\ntype " + std::to_string(f.NX) +
                         " 20\ntype " + std::to_string(f.NY) + " 20\ntype " + std::to_string(f.SILL) +
                         " 5\npress Vostik\nanswer 3\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    std::string b = read_file(w.dir / "a.proj");
    const std::size_t sill = b.find("\r\n     5.000     0.001     0.000\r\n");
    ASSERT_NE(sill, std::string::npos) << b;
    b.replace(sill, 12, "\r\n    22.000");
    write_file(w.dir / "b.proj", b);
    r = w.run("menu Project/Existing project\nanswer b.proj\npress Vostik\nanswer 3\nanswer ok\n"
              "menu Project/Existing project\nanswer a.proj\n"
              "press VarioG\nanswer ok\npress 2D Map\nanswer ok\npress Paraview\nanswer ok\n"
              "echo A again\npress Vostik\nanswer 3\nanswer ok\npress VarioG\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // The last run was B's: A, open now, does not read it.
    const std::string refusal =
        "dialog warning \"The realizations on disk are those of the last run of this session, a run of project b, "
        "not of project a, which is open now. Run the generator for project a.\n";
    for (const char* what : {"No variogram computed.", "No map drawn.", "K_Dis.vtk not written."})
        EXPECT_TRUE(contains(r.log, refusal + what + "\" -> ok")) << what << "\n" << r.log;
    EXPECT_FALSE(fs::exists(w.dir / "K_Dis.vtk"));
    // Run for A, its own realizations plot.
    const std::string again = r.log.substr(r.log.find("echo A again"));
    EXPECT_FALSE(contains(again, "dialog warning")) << again;
    EXPECT_TRUE(fs::exists(w.dir / "a.Exp_Vg"));
    EXPECT_TRUE(contains(r.out, " end routine Plot2D T F\n")) << r.out;
}

TEST(GuiProjects, RealGeneratorFailureIsQuotedWithoutItsRoutineTable) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    Work w;
    // A good run first; then the measurement file, which every run reads, is
    // gone.
    w.real_engine();
    FirstForm f;
    ProgramRun r = w.run("menu Project/New project\nanswer real\nanswer 1\n"
                         "type " + std::to_string(f.NX) + " 10\ntype " + std::to_string(f.NY) + " 10\n"
                         "press Vostik\nanswer 2\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    ASSERT_TRUE(contains(r.log, end_of_run(2))) << r.out << r.err << r.log;
    fs::remove(w.dir / "logconductivity.dat");
    r = w.run("menu Project/New project\nanswer real\nanswer ok\nanswer 1\n"
              "type " + std::to_string(f.NX) + " 10\ntype " + std::to_string(f.NY) + " 10\n"
              "press Vostik\nanswer 2\nanswer ok\n"
              "press VarioG\nanswer ok\npress 2D Map\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // The console gets all the generator says, its table of routines too ...
    const std::string error = "forrtl: severe (29): file not found, unit 10, file logconductivity.dat\n";
    const std::string table = "Image              PC                Routine            Line        Source\n";
    const std::size_t at = r.err.find(error), table_at = r.err.find(table);
    ASSERT_NE(at, std::string::npos) << r.err;
    ASSERT_NE(table_at, std::string::npos) << r.err;
    ASSERT_LT(at, table_at) << r.err;
    // ... the box its error lines alone, as a warning.
    std::string lines = r.err.substr(at, table_at - at);
    lines.pop_back();
    const std::string failure = "The generator vostik_engine failed with exit status 29:\n" + lines +
                                files_written("real.proj");
    EXPECT_TRUE(contains(r.log, "dialog warning \"" + failure + "\" -> ok")) << r.log;
    EXPECT_FALSE(contains(r.log, "Image              PC")) << r.log;
    // The plot buttons say that the last run failed, and why.
    const std::string waiting = "dialog warning \"The last run of the generator failed, so there are no fields "
                                "to plot. Correct the project and run the generator again.\n" + failure;
    EXPECT_TRUE(contains(r.log, "press VarioG\n" + waiting + "\nNo variogram computed.\" -> ok")) << r.log;
    EXPECT_TRUE(contains(r.log, "press 2D Map\n" + waiting + "\nNo map drawn.\" -> ok")) << r.log;
    EXPECT_FALSE(contains(r.log, "Run generator first !!")) << r.log;
}

TEST(GuiProjects, RealGeneratorRefusalSaysWhichFilesTheFrontEndWrote) {
    if (!fs::exists(ENGINE)) GTEST_SKIP() << "no " << ENGINE;
    Work w;
    w.real_engine();
    write_file(w.dir / "G_Fields.out", "the realizations of an earlier run\n");
    // 1000 x 1000 x 100 cells and 1000 realizations: 800 GB, which no memory
    // here holds; the generator refuses the run before it changes a file.
    FirstForm f;
    const ProgramRun r = w.run("menu Project/New project\nanswer big\nanswer 1\n"
                               "type " + std::to_string(f.NX) + " 1000\ntype " + std::to_string(f.NY) + " 1000\n"
                               "type " + std::to_string(f.NZ) + " 100\npress Vostik\nanswer 1000\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::size_t box = r.log.find("dialog warning \"The generator vostik_engine failed with exit status 41:\n");
    ASSERT_NE(box, std::string::npos) << r.log;
    const std::string text = r.log.substr(box, r.log.find("\" -> ok\n", box) - box);
    EXPECT_TRUE(contains(text, "insufficient virtual memory\n")) << text;
    // The generator's words, set right: it changed no file, the front end did.
    EXPECT_TRUE(contains(text, "\nNothing has been run; no file has been changed by the generator.\n"
                               "Before starting the generator, the front end saved the project to big.proj and wrote "
                               "inputdata.dat."))
        << text;
    EXPECT_FALSE(contains(text, "no file has been changed.")) << text;
    EXPECT_TRUE(fs::exists(w.dir / "big.proj"));
    EXPECT_TRUE(fs::exists(w.dir / "inputdata.dat"));
    EXPECT_EQ(read_file(w.dir / "G_Fields.out"), "the realizations of an earlier run\n");
}

TEST(GuiProjects, NewProjectOfEveryModelWritesItsDefaults) {
    Work w;
    w.stub_engine(0);
    std::string script;
    for (int item = 1; item <= 6; ++item) {
        script += "menu Project/New project\nanswer m" + std::to_string(item) + "\nanswer " + std::to_string(item) +
                  "\npress Vostik\nanswer 4\nanswer ok\n";
    }
    const ProgramRun r = w.run(script + "close\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    struct Want { const char* code; const char* line15; const char* line18; const char* model; };
    const Want want[] = {
        {"         1", "     1.000     0.001     0.000", "     1.200     1.200     1.200     5.000", "Exponential "},
        {"         3", "     1.000     0.001     0.000", "     1.200     1.200     1.200     5.000", "Spherical "},
        {"         4", "     1.000     0.001     0.000", "     1.200     1.200     1.200     5.000", "Gaussian "},
        {"         5", "     1.000     0.001     0.666", "     1.000     1.000     1.000     5.000", "Matern "},
        {"         6", "     1.000     0.001     0.666", "    80.000    80.000    80.000     5.000", "TPV exponential "},
        {"         7", "     1.000     0.001     0.666", "    80.000    80.000    80.000     5.000", "TPV gaussian "},
    };
    for (int item = 1; item <= 6; ++item) {
        SCOPED_TRACE("model item " + std::to_string(item));
        std::string file = "m";
        file += std::to_string(item) + ".proj";
        const auto lines = crlf_lines(read_file(w.dir / file));
        ASSERT_EQ(lines.size(), 32u);
        const Want& x = want[item - 1];
        EXPECT_EQ(lines[2], "        40        40         1");
        EXPECT_EQ(lines[5], "     2.500     2.000     0.100");
        EXPECT_EQ(lines[11], x.code);
        EXPECT_EQ(lines[14], x.line15);
        EXPECT_EQ(lines[17], x.line18);
        EXPECT_EQ(lines[24].substr(0, 10), "         4");
        EXPECT_EQ(lines[27], "         0     1.250");
        EXPECT_EQ(lines[31], "         1         0         1         1");
        EXPECT_TRUE(contains(r.out, " .. Covariance model: " + std::string(x.model) + "\n")) << r.out;
    }
    // The run count answered last is the default of the next press.
    EXPECT_TRUE(contains(r.log, "dialog text \"Number of MC runs:\" \"4\" -> \"4\"")) << r.log;
}

TEST(GuiProjects, UnwritableFilesAreReportedWithTheReasonAndNothingStarts) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& dir);
        bool needs_permissions;  // a read-only folder holds nobody back who runs as root
        const char* box;         // after "the folder DIR: "
        const char* console;
        bool project_saved;
    };
    const Case cases[] = {
        {"a folder in the way of the project file",
         [](const fs::path& d) { fs::create_directories(d / "aquifer.proj"); }, false,
         "Is a directory. Nothing was saved and the generator was not started.",
         "  ... Nothing saved: aquifer.proj could not be written (Is a directory)\n", false},
        {"a read-only folder",
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); }, true,
         "Permission denied. Nothing was saved and the generator was not started.",
         "  ... Nothing saved: aquifer.proj could not be written (Permission denied)\n", false},
        {"a folder in the way of inputdata.dat",
         [](const fs::path& d) { fs::create_directories(d / "inputdata.dat"); }, false,
         "Is a directory. The generator was not started.", "  ... inputdata.dat not written (Is a directory)\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_permissions && ::geteuid() == 0) continue;
        Work w;
        w.stub_engine(0);
        const fs::path dir = w.dir / "project";
        fs::create_directories(dir);
        c.prepare(dir);
        write_file(w.dir / "script.txt", std::string(NEW_TPV_EXP) + "press Vostik\nanswer 2\nanswer ok\nclose\n");
        ProgramRun r;
        r.status = vostik_test::run_with_arguments(
            {GUI.string()}, dir,
            {{"QT_QPA_PLATFORM", "offscreen"}, {"VOSTIK_GUI_SCRIPT", (w.dir / "script.txt").string()},
             {"VOSTIK_GUI_LOG", (w.dir / "log.txt").string()}, {"PATH", (w.dir / "bin").string() + ":/usr/bin:/bin"}},
            w.dir / "out.txt", w.dir / "err.txt");
        r.log = read_file(w.dir / "log.txt");
        r.out = read_file(w.dir / "out.txt");
        fs::permissions(dir, fs::perms::owner_all);
        ASSERT_EQ(r.status, 0) << r.log;
        const std::string folder = " in the folder " + fs::canonical(dir).string() + ": ";
        const std::string box = c.project_saved
                                    ? "dialog warning \"The project was saved to aquifer.proj, but inputdata.dat cannot "
                                      "be written" + folder + c.box + "\" -> ok"
                                    : "dialog warning \"Cannot write aquifer.proj" + folder + c.box + "\" -> ok";
        EXPECT_TRUE(contains(r.log, box)) << box << "\n" << r.log;
        EXPECT_TRUE(contains(r.out, c.console)) << r.out;
        EXPECT_EQ(fs::is_regular_file(dir / "aquifer.proj"), c.project_saved);
        EXPECT_FALSE(fs::exists(w.dir / "engine_cwd.txt"));  // nothing started
    }
}
