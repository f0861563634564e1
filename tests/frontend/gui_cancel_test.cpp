// Cancel, the Escape key and a dialog's close box end the action the dialog
// belongs to: nothing is written, nothing runs, and the form and the open
// project stay as they were. Driven headless through the scripted mode, whose
// cancels act on the shown dialog as a user's do.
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

// A Matern project (50 x 20 x 2 cells, scale 6, shape 1.5, Sub-Gaussian).
const std::string MATERN_PROJECT = vostik_test::matern_project("         0", "         1         0         1         1");

// The form's Xmax field of the first form of a session.
constexpr int XMAX = 22;

// A working folder with the Matern project site.proj, the input and the
// realizations of an earlier run, and a generator that leaves a trace when it
// is started.
struct Folder : vostik_test::ScriptedFolder {
    Folder() : ScriptedFolder("cancel") {
        tracing_engine();
        write_file(dir / "site.proj", MATERN_PROJECT);
        write_file(dir / "inputdata.dat", "the input of the earlier run\n");
        write_file(dir / "G_Fields.out", "the realizations of the earlier run\n");
    }
    // Nothing written, nothing started, the earlier outputs in place.
    void expect_untouched(const std::string& context) const {
        SCOPED_TRACE(context);
        EXPECT_EQ(read_file(dir / "site.proj"), MATERN_PROJECT);
        EXPECT_EQ(read_file(dir / "inputdata.dat"), "the input of the earlier run\n");
        EXPECT_EQ(read_file(dir / "G_Fields.out"), "the realizations of the earlier run\n");
        EXPECT_FALSE(fs::exists(dir / "started"));
        std::vector<std::string> projects;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".proj") projects.push_back(e.path().filename().string());
        EXPECT_EQ(projects, std::vector<std::string>{"site.proj"});
    }
};

const char* const OPEN_SITE = "menu Project/Existing project\nanswer site.proj\n";

}  // namespace

// Each dialog of an action, cancelled each way a user can: the action ends
// there and the form shows what it showed before.
TEST(GuiCancel, EveryDialogEndsItsAction) {
    struct Case {
        const char* what;
        const char* before;  // after the Matern project is open, before the form is dumped
        const char* action;  // the action up to its dialog, whose answer follows
        const char* dialog;  // the log's start of the dialog cancelled
    };
    const Case cases[] = {
        {"number of MC runs", "", "press Vostik\n", "dialog text \"Number of MC runs:\""},
        {"project name", "", "menu Project/New project\n", "dialog text \"Project name\""},
        {"model list", "", "menu Project/New project\nanswer fresh\n", "dialog list \" Model Selection\""},
        {"replacing an existing project file", "", "menu Project/New project\nanswer site\n",
         "dialog question \"The folder "},
        {"existing project, with unsaved edits", "type 22 123.5\n", "menu Project/Existing project\n",
         "dialog file \"Choose the project file name\""},
    };
    for (const char* way : {"cancel esc", "cancel button", "cancel close"}) {
        for (const Case& c : cases) {
            const std::string context = std::string(c.what) + ", " + way;
            SCOPED_TRACE(context);
            Folder f;
            const ProgramRun r = f.run(std::string(OPEN_SITE) + c.before + "echo before\ndump\n" + c.action + way +
                                       "\necho after\ndump\nclose\n");
            ASSERT_EQ(r.status, 0) << r.err << r.log;
            const std::size_t dialog = r.log.find(std::string(c.dialog), r.log.find("echo before"));
            ASSERT_NE(dialog, std::string::npos) << r.log;
            EXPECT_EQ(r.log.substr(r.log.find(" -> ", dialog), 11), " -> cancel\n") << r.log;
            // No further dialog, and the form as it was, edits included.
            EXPECT_EQ(r.log.find("dialog", dialog + 1), std::string::npos) << r.log;
            EXPECT_EQ(dump_after(r.log, "before"), dump_after(r.log, "after"));
            if (*c.before) {
                EXPECT_TRUE(contains(dump_after(r.log, "after"), "\"123.5\"")) << r.log;
            }
            f.expect_untouched(context);
        }
    }
}

// The keys of the report: New project, Esc, Esc, Vostik, Esc. The first Esc
// ends "New project"; the second finds no dialog, as it lands on the window.
TEST(GuiCancel, NewProjectEscapeThenRunEscapeWritesNothing) {
    {
        Folder f;
        const ProgramRun r = f.run(std::string(OPEN_SITE) + "menu Project/New project\ncancel\n"
                                   "press Vostik\ncancel\nclose\n");
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        EXPECT_FALSE(contains(r.log, "Model Selection")) << r.log;
        EXPECT_TRUE(contains(r.log, "dialog text \"Number of MC runs:\" \"\" -> cancel")) << r.log;
        // The run was the Matern project's, still on the form.
        EXPECT_TRUE(contains(r.out, " .. Covariance model: Matern \n")) << r.out;
        EXPECT_FALSE(contains(r.out, "Saved to")) << r.out;
        f.expect_untouched("Matern project open");
    }
    {
        // A fresh session: no project, so no form and no run button either.
        Folder f;
        const ProgramRun r = f.run("menu Project/New project\ncancel\ndump\nclose\n");
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        EXPECT_FALSE(contains(r.log, "\"Vostik\"")) << r.log;
        EXPECT_FALSE(contains(r.out, "New file name")) << r.out;
        EXPECT_FALSE(fs::exists(f.dir / ".proj"));
        f.expect_untouched("fresh session");
    }
}

// After a cancelled dialog the same action runs in full when answered.
TEST(GuiCancel, AnsweredAfterACancelTheActionRuns) {
    Folder f;
    const ProgramRun r = f.run(std::string(OPEN_SITE) + "press Vostik\ncancel\n"
                               "menu Project/New project\nanswer other\ncancel close\n"
                               "press Vostik\nanswer 3\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // The Matern project ran, with 3 realizations, into its own file.
    EXPECT_TRUE(fs::exists(f.dir / "started"));
    EXPECT_FALSE(fs::exists(f.dir / "other.proj"));
    const std::string proj = read_file(f.dir / "site.proj");
    EXPECT_TRUE(contains(proj, "\r\n         5\r\n")) << proj;
    EXPECT_TRUE(contains(proj, "\r\n         3     ")) << proj;
}
