// Drives vostik_gui and kit_demo headless through the scripted mode: the
// main window, its menus and help entries, every dialog answered and
// cancelled, getters, progress bar, drawing area, quit and close.
#include <gtest/gtest.h>

#include <signal.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::ProgramRun;
using vostik_test::read_file;
using vostik_test::run_scripted;
using vostik_test::write_file;

namespace {

// The front end comes from the shared test support; the toolkit demo is taken from the build tree,
// next to this test's own binary directory.
const fs::path& GUI = vostik_test::GUI_PROGRAM;
const fs::path DEMO = fs::path(VOSTIK_BINARY_DIR) / "tests" / "frontend" / "kit_demo";

// A fresh working directory for one test.
fs::path work_dir() { return vostik_test::test_dir("gui"); }

// std::getline drops each newline and yields no empty element after a final one, so "a\nb\n" gives
// two lines; this is why the banner, its frame and " out" count as exactly four.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A stand-in for the desktop's opener that records its arguments.
fs::path stub_opener(const fs::path& dir, int status) {
    // The stub lives in dir/bin so that only the PATH given to one run sees it; other tests' runs
    // keep the real opener.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    // The script appends its argument count and then each argument, one per line, to opener.txt,
    // then exits with `status`; a call with one file F adds "1\nF\n", the shape the help test
    // compares against.
    write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" + (dir / "opener.txt").string() +
                                     "\"\nexit " + std::to_string(status) + "\n");
    // Without the execute bit the program could not start the stub and would report the opener as
    // not startable instead of using it.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    return bin;
}

// The stub directory goes first so its xdg-open shadows any installed one while the rest of PATH
// still resolves.
std::string path_with(const fs::path& bin) { return bin.string() + ":" + std::getenv("PATH"); }

}  // namespace

TEST(GuiScript, MainWindowBannerMenusAndClose) {
    const fs::path dir = work_dir();
    // dump writes the widget tree to the log, snapshot saves the window as a PNG in the working
    // directory, and close ends the script with status 0.
    const ProgramRun r = run_scripted(GUI, dir, "dump\nsnapshot main.png\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;
    EXPECT_EQ(out[0], "   ..........................................................");
    EXPECT_EQ(out[1], "   .          Graphical User Interface for QZ               .");
    EXPECT_EQ(out[2], out[0]);
    EXPECT_EQ(out[3], " out");
    // Main form, the two containers, the square drawing area, two menus and five entries.
    for (const char* line : {"widget 1 form parent 0", "widget 2 vert parent 1 10,10 200x100",
                             "widget 4 draw parent 3 460,10 600x600", "widget 5 menu parent 1 \"Project\"",
                             "widget 6 menu parent 1 \"Help\"", "widget 7 entry parent 5 \"New project\"",
                             "widget 8 entry parent 5 \"Existing project\"", "widget 9 entry parent 6 \"Input\"",
                             "widget 10 entry parent 6 \"Output\"", "widget 11 entry parent 6 \"covariance\""})
        EXPECT_TRUE(contains(r.log, line)) << line << "\n" << r.log;
    // With no widget 12, ids 1 to 11 are the whole main window; widget 3 is only seen as the
    // drawing area's parent.
    EXPECT_FALSE(contains(r.log, "widget 12 ")) << r.log;

    const QImage shot(QString::fromStdString((dir / "main.png").string()));
    ASSERT_FALSE(shot.isNull());
    // Pixel 760,330 lies inside the drawing area placed at 460,10 with size 600x600; pixel 200,400
    // lies left of that area and below the vertical container ending at y 110.
    EXPECT_EQ(shot.size(), QSize(1200, 700));
    EXPECT_EQ(QColor(shot.pixel(760, 330)), QColor(Qt::white));  // the empty drawing area
    EXPECT_NE(QColor(shot.pixel(200, 400)), QColor(Qt::white));  // the window's background
    fs::remove_all(dir);
}

TEST(GuiScript, HelpEntriesStartTheOpenerWithTheDocument) {
    const fs::path dir = work_dir();
    // Both help documents exist here, so neither entry raises a warning and both reach the opener.
    write_file(dir / "Help_Input.txt", "help\n");
    write_file(dir / "Variograms.pdf", "%PDF-1.4\n");
    const fs::path bin = stub_opener(dir, 0);
    const ProgramRun r = run_scripted(GUI, dir, "menu Help/Input\nmenu Help/Output\nmenu Help/covariance\nclose\n",
                      {{"PATH", path_with(bin)}});
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // The front end passes absolute paths, so the expectation is built from the resolved directory
    // in case the test directory sits behind a symlink.
    const fs::path cwd = fs::canonical(dir);
    // Three entries are run but only two records appear: Help/Output never starts the opener,
    // Input gets Help_Input.txt and covariance gets Variograms.pdf, each as a single argument.
    EXPECT_EQ(read_file(dir / "opener.txt"),
              "1\n" + (cwd / "Help_Input.txt").string() + "\n1\n" + (cwd / "Variograms.pdf").string() + "\n");
    EXPECT_FALSE(contains(r.log, "dialog")) << r.log;
    fs::remove_all(dir);
}

TEST(GuiScript, HelpEntriesDoNotWaitForAViewerThatStaysOpen) {
    // An opener that stays open, as a terminal editor does: each entry
    // returns after the window's short wait, the window goes on (a snapshot,
    // the other entry, close) and both viewers outlive the front end.
    const fs::path dir = work_dir();
    write_file(dir / "Help_Input.txt", "help\n");
    write_file(dir / "Variograms.pdf", "%PDF-1.4\n");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    // The stub writes its own pid and then execs sleep, which keeps that pid, so the recorded
    // number is the still-running viewer.
    write_file(bin / "xdg-open", "#!/bin/sh\necho $$ >> \"" + (dir / "viewers.txt").string() + "\"\nexec sleep 120\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun r = run_scripted(GUI, dir, "menu Help/Input\nsnapshot help.png\nmenu Help/covariance\nclose\n",
                                      {{"PATH", path_with(bin)}});
    // Wall time of the whole run, compared with the 120 s a blocking wait on each viewer would
    // take.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_FALSE(contains(r.log, "dialog")) << r.log;
    EXPECT_LT(took, 30.0);  // two short waits, not the viewers' 120 s
    std::istringstream pids(read_file(dir / "viewers.txt"));
    int viewers = 0;
    // Signal 0 only probes whether the process exists; SIGTERM afterwards ends the sleeping viewer
    // so it does not outlive the test for two minutes.
    for (pid_t pid; pids >> pid; ++viewers) {
        EXPECT_EQ(::kill(pid, 0), 0) << "viewer " << pid << " ended with the front end";
        ::kill(pid, SIGTERM);
    }
    EXPECT_EQ(viewers, 2);
    // The window after the first entry: painted as usual, nothing of a viewer.
    const QImage shot(QString::fromStdString((dir / "help.png").string()));
    ASSERT_FALSE(shot.isNull());
    // The same drawing-area pixel as in the main-window test is still white, so the snapshot shows
    // the window itself.
    EXPECT_EQ(QColor(shot.pixel(760, 330)), QColor(Qt::white));
    fs::remove_all(dir);
}

TEST(GuiScript, HelpEntriesReportMissingDocumentsAndFailingOpener) {
    const fs::path dir = work_dir();
    // The stub would exit 3, but no document exists yet, so the missing-file warning comes first
    // and the opener is never run, as opener.txt's absence then shows.
    const fs::path bin = stub_opener(dir, 3);
    // Each warning box consumes one queued "answer ok"; an unused or missing answer would stop the
    // run with status 3.
    ProgramRun r = run_scripted(GUI, dir, "menu Help/Input\nanswer ok\nmenu Help/covariance\nanswer ok\nclose\n",
                {{"PATH", path_with(bin)}});
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    const std::string cwd = fs::canonical(dir).string();
    EXPECT_TRUE(contains(r.log, "dialog warning \"The help document Help_Input.txt is not in the working directory " +
                                    cwd + ".\" -> ok"))
        << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"The help document Variograms.pdf is not in the working directory " +
                                    cwd + ".\" -> ok"))
        << r.log;
    EXPECT_FALSE(fs::exists(dir / "opener.txt"));

    // The opener finds no program for the file (status 3 or 4 of xdg-open):
    // the box names the file's full path and that no viewer is set up.
    write_file(dir / "Help_Input.txt", "help\n");
    write_file(dir / "Variograms.pdf", "%PDF-1.4\n");
    // Both statuses get the same wording; only the status number in parentheses changes.
    for (const int status : {3, 4}) {
        const fs::path failing = stub_opener(dir, status);
        r = run_scripted(GUI, dir, "menu Help/Input\nanswer ok\nmenu Help/covariance\nanswer ok\nclose\n",
                         {{"PATH", path_with(failing)}});
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        const std::string why = "(xdg-open ended with status " + std::to_string(status) + ")";
        // The viewer kind follows the document: "text viewer" for Help_Input.txt, "PDF viewer" for
        // Variograms.pdf.
        EXPECT_TRUE(contains(r.log, "dialog warning \"" + cwd + "/Help_Input.txt could not be shown: no text viewer "
                                    "is set up on this desktop to open it " + why + ". Open the file with a text "
                                    "viewer of your choice.\" -> ok"))
            << r.log;
        EXPECT_TRUE(contains(r.log, "dialog warning \"" + cwd + "/Variograms.pdf could not be shown: no PDF viewer "
                                    "is set up on this desktop to open it " + why + ". Open the file with a PDF "
                                    "viewer of your choice.\" -> ok"))
            << r.log;
    }

    // A PATH naming a nonexistent directory means xdg-open cannot be started at all; the reason
    // inside the parentheses is not fixed text, so only the parts before and after it are checked.
    r = run_scripted(GUI, dir, "menu Help/Input\nanswer ok\nclose\n", {{"PATH", (dir / "nowhere").string()}});
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"" + cwd + "/Help_Input.txt could not be shown: the desktop's "
                                "opener xdg-open could not be started ("))
        << r.log;
    EXPECT_TRUE(contains(r.log, "), so no viewer is set up to open it. Open the file with a text viewer of your "
                                "choice.\" -> ok"))
        << r.log;
    fs::remove_all(dir);
}

TEST(GuiScript, ProjectEntriesOpenTheirDialogs) {
    const fs::path dir = work_dir();
    // Cancel ends each entry: no new project (no model list is asked for),
    // nothing reopened, no form.
    const ProgramRun r = run_scripted(GUI, dir, "menu Project/New project\ncancel\n"
                                       "menu Project/Existing project\ncancel\ndump\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // The project-name box opens with an empty preset and is cancelled, so the model list that
    // would follow is never shown.
    EXPECT_TRUE(contains(r.log, "dialog text \"Project name\" \"\" -> cancel")) << r.log;
    EXPECT_FALSE(contains(r.log, "Model Selection")) << r.log;
    EXPECT_TRUE(contains(r.log, "dialog file \"Choose the project file name\" \"*.proj\" \"\" -> cancel")) << r.log;
    // Neither prompt appears on standard output, so neither cancelled entry went on to write or
    // read a project file.
    EXPECT_FALSE(contains(r.out, "New file name:")) << r.out;
    EXPECT_FALSE(contains(r.out, "myfile:")) << r.out;
    // No widget beyond id 11, so no project form was built.
    EXPECT_FALSE(contains(r.log, "widget 12 ")) << r.log;
    fs::remove_all(dir);
}

TEST(GuiScript, ScriptFaultsStopWithStatus3) {
    const fs::path dir = work_dir();
    struct Case { const char* script; const char* message; };
    // Each script breaks one scripting rule: a dialog with nothing queued, an unknown menu, entry,
    // button or widget id, typing into a container, a leftover answer, an unknown action, lines
    // after close, a bad cancel mode, and a Cancel button asked of a warning box that has none.
    const Case cases[] = {
        {"menu Project/New project\nclose\n", "no answer queued"},
        {"menu Nothing/Here\n", "no menu \"Nothing\""},
        {"menu Help/Nothing\n", "menu \"Help\" has no entry \"Nothing\""},
        {"press Vostik\n", "no push button \"Vostik\""},
        {"type 99 1.0\n", "no widget with the id \"99\""},
        {"type 2 1.0\n", "widget 2 is no text field"},
        {"answer ok\nclose\n", "1 queued answer(s) left unused"},
        {"jump\n", "unknown action \"jump\""},
        {"close\nmenu Help/Output\n", "lines after close"},
        {"cancel sideways\n", "cancel takes esc, button or close, not \"sideways\""},
        {"menu Project/Existing project\nanswer noextension\ncancel button\n",
         "dialog warning \"\\\"noextension\\\" is not a project file: choose a file name.proj\": the dialog has no "
         "Cancel button"},
    };
    // All cases share one directory; each run ends at its fault, and the message must be in both
    // the log and standard error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun r = run_scripted(GUI, dir, c.script);
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(contains(r.log, c.message)) << r.log;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    fs::remove_all(dir);
}

TEST(KitScript, GettersReadTheFieldsAndTheBox) {
    const fs::path dir = work_dir();
    // The first Read shows the initial values; "1.5d2 " is read with the exponent letter d and its
    // trailing blank; " -7 cells" keeps the leading number; select 6 1 picks box item 1; "none"
    // and an integer beyond 32 bits both read as 0.
    const ProgramRun r = run_scripted(DEMO, dir,
                      "dump\npress Read\ntype 4 1.5d2 \ntype 5  -7 cells\nselect 6 1\npress Read\n"
                      "type 4 none\ntype 5 99999999999\npress Read\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    // Three Read lines, one per press, then the line printed once wgfin returns after close.
    EXPECT_EQ(r.out, "real 100.000000 count 40 box 2\nreal 150.000000 count -7 box 1\n"
                     "real 0.000000 count 0 box 1\nwgfin returned\n");
    // Ids in creation order; trailing blanks cut, leading blanks kept.
    EXPECT_TRUE(contains(r.log, "widget 3 label parent 2 10,10 ")) << r.log;
    EXPECT_TRUE(contains(r.log, "\"Values\"")) << r.log;
    EXPECT_TRUE(contains(r.log, "widget 4 text parent 2 ")) << r.log;
    // The real field's initial text keeps its leading blanks, as the trace comment above says.
    EXPECT_TRUE(contains(r.log, "\"  100.0000\"")) << r.log;
    EXPECT_TRUE(contains(r.log, "widget 16 quit parent 10")) << r.log;
    EXPECT_TRUE(contains(r.log, "widget 24 entry parent 23 \"Nested\"")) << r.log;
    fs::remove_all(dir);
}

TEST(KitScript, EveryDialogAnsweredThenCancelled) {
    const fs::path dir = work_dir();
    // Each way a user cancels a dialog: its Escape key, its Cancel button,
    // its close box. A cancelled dialog says so and leaves its value; the
    // message box has only its OK, which Escape and the close box stand for.
    for (const std::string cancel : {"cancel", "cancel esc", "cancel button", "cancel close"}) {
        SCOPED_TRACE(cancel);
        // The message box has no Cancel button, so the "cancel button" pass cancels it with the
        // plain form; the other three forms apply to it unchanged.
        const std::string message_cancel = cancel == "cancel button" ? "cancel" : cancel;
        // First Ask: every dialog answered; second: every dialog cancelled; the last five answers,
        // queued before the third press, are consumed by its five dialogs.
        const ProgramRun r = run_scripted(
            DEMO, dir,
            "press Ask\nanswer myproject-longer\nanswer Spherical\nanswer /data/run/a.proj\nanswer yes\nanswer ok\n"
            "press Ask\n" + cancel + "\n" + cancel + "\n" + cancel + "\n" + cancel + "\n" + message_cancel + "\n" +
            "answer short\nanswer 3\nanswer x.proj\nanswer ok\nanswer ok\npress Ask\nclose\n");
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        // The text answer is cut to 10 characters ("myproject-longer" becomes "myproject-") and
        // short ones are padded; the file name is padded to 20, so "/data/run/a.proj" (16
        // characters) gains four blanks; "Spherical" is item 2 of the three-item list.
        EXPECT_EQ(r.out,
                  "text [myproject-]\nlist 2\nfile [/data/run/a.proj    ]\nquestion\nmessage closed\n"
                  "text [myproject-] cancelled\nlist 2 cancelled\nfile [/data/run/a.proj    ] cancelled\n"
                  "question cancelled\nmessage closed\n"
                  "text [short     ]\nlist 3\nfile [x.proj              ]\nquestion\nmessage closed\n"
                  "wgfin returned\n");
        // On the cancelled pass each dialog opens with the previous pass's value as its preset
        // (text, preset 2, file path), and the question answered "yes" is logged as ok.
        for (const char* line : {
                 "dialog text \"Project name\" \"\" -> \"myproject-\"",
                 "dialog list \" Model Selection\" \"Exponential|Spherical|Gaussian\" preset 1 -> 2",
                 "dialog file \"Choose the project file name\" \"*.proj\" \"\" -> \"/data/run/a.proj\"",
                 "dialog question \"Go on ?\" -> ok",
                 "dialog message \"Done asking !\" -> ok",
                 "dialog text \"Project name\" \"myproject-\" -> cancel",
                 "dialog list \" Model Selection\" \"Exponential|Spherical|Gaussian\" preset 2 -> cancel",
                 "dialog file \"Choose the project file name\" \"*.proj\" \"/data/run/a.proj\" -> cancel",
                 "dialog question \"Go on ?\" -> cancel",
                 "dialog message \"Done asking !\" -> cancel",
             })
            EXPECT_TRUE(contains(r.log, line)) << line << "\n" << r.log;
    }

    // "a" answers the text box; "Triangular" is not one of the list's three items, which stops the
    // run with status 3.
    const ProgramRun bad = run_scripted(DEMO, dir, "press Ask\nanswer a\nanswer Triangular\n");
    EXPECT_EQ(bad.status, 3);
    EXPECT_TRUE(contains(bad.log, "the answer \"Triangular\" names no item")) << bad.log;
    fs::remove_all(dir);
}

TEST(KitScript, DialogSnapshotShowsTheDialogOverTheWindow) {
    const fs::path dir = work_dir();
    // Each dialog-snapshot captures the window with the dialog open at that point of the script:
    // first the project-name box, later the question box.
    const ProgramRun r = run_scripted(DEMO, dir,
                                      "press Ask\ndialog-snapshot text.png\nanswer typed\nanswer 1\ncancel\n"
                                      "dialog-snapshot question.png\ncancel\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    for (const char* file : {"text.png", "question.png"}) {
        const QImage shot(QString::fromStdString((dir / file).string()));
        ASSERT_FALSE(shot.isNull()) << file;
        EXPECT_EQ(shot.size(), QSize(700, 400)) << file;
        // The frame drawn around the dialog in the middle of the window.
        int frame = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) frame += QColor(shot.pixel(x, y)) == QColor(Qt::darkGray);
        EXPECT_GT(frame, 400) << file;
    }
    fs::remove_all(dir);
}

TEST(KitScript, ProgressDrawingAreaNewestButtonAndMenu) {
    const fs::path dir = work_dir();
    // Progress runs the bar to its end, Paint fills the drawing area red, Again is the newest
    // button, and Demo/Nested shows a message box answered with ok.
    const ProgramRun r = run_scripted(DEMO, dir,
                      "press Progress\npress Paint\npress Again\nmenu Demo/Nested\nanswer ok\n"
                      "dump\nsnapshot demo.png\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_EQ(r.out, "progress done\npainted 200x200\nsecond Again\nnested start\nnested end\nwgfin returned\n");
    // The bar's height is left open; the log must also show its maximum "10000".
    EXPECT_TRUE(contains(r.log, "widget 18 pbar parent 17 10,300 120x")) << r.log;
    EXPECT_TRUE(contains(r.log, "\"10000\"")) << r.log;
    const QImage shot(QString::fromStdString((dir / "demo.png").string()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(700, 400));
    // Pixel 570,130 is inside the drawing area, so the red fill from Paint reached the screen.
    EXPECT_EQ(QColor(shot.pixel(570, 130)), QColor(255, 0, 0));  // inside the drawing area
    fs::remove_all(dir);
}

TEST(KitScript, ScreenPlotLandsInTheDrawingArea) {
    const fs::path dir = work_dir();
    // Paint first so that red is on screen; the plot must then cover all of it.
    const ProgramRun r = run_scripted(DEMO, dir, "press Paint\npress Plot\nsnapshot plot.png\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_EQ(r.out, "painted 200x200\nplotted\nwgfin returned\n");
    const QImage shot(QString::fromStdString((dir / "plot.png").string()));
    ASSERT_FALSE(shot.isNull());
    // The red image is replaced by the plot page: no red pixel is left in the area.
    // The area spans x 470 to 669 and, below the menu bar, y 10 to 209 of the
    // form: rows 40 to 209 of the window lie inside it whatever the bar's height.
    int red = 0;
    // Scanning every column of the area and the rows surely below the menu bar, for a total of
    // zero red pixels.
    for (int y = 40; y < 210; ++y)
        for (int x = 470; x < 670; ++x)
            if (QColor(shot.pixel(x, y)) == QColor(255, 0, 0)) ++red;
    EXPECT_EQ(red, 0);
    fs::remove_all(dir);
}

TEST(KitScript, QuitButtonEndsAtOnceWithStatus0) {
    const fs::path dir = work_dir();
    // The second Read comes after Quit and is never run.
    const ProgramRun r = run_scripted(DEMO, dir, "press Read\npress Quit\npress Read\n");
    EXPECT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_EQ(r.out, "real 100.000000 count 40 box 2\n");  // no further action, no return from wgfin
    // The log ends with "quit" and no close or fault line after it.
    EXPECT_EQ(lines(r.log).back(), "quit");
    fs::remove_all(dir);
}
