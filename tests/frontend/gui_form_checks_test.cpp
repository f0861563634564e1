// The run button's check of the form, driven headless through the scripted
// mode as a user would type: each case puts one text into one field and
// presses "Vostik". The refusal names the field by its label, comes before the
// number of realizations is asked for and before any file is written, and
// the form keeps what was typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::ProgramRun;
using vostik_test::read_file;
using vostik_test::write_file;

namespace {

// Widget ids of the first form of a session (see gui_projects_test.cpp).
constexpr int XMAX = 22, NX = 23, YMAX = 24, NY = 25, ZMAX = 26, NZ = 27;
constexpr int AZIMUTH = 33, DIP = 34, SILL = 39, NUGGET = 40, THIRD0 = 44, THIRD1 = 45, THIRD2 = 46;
constexpr int ALPHA = 50, MATERN_ALPHA = 49;  // the Matern row has one field less

// Items of the model list of "New project".
constexpr int EXPONENTIAL = 1, MATERN = 4, TPV_EXP = 5;

struct Case {
    int field;
    std::string text;
    std::string message;  // the warning, lines separated by "\n"
};

// The log's rendering of a dialog text: quotes and backslashes escaped.
std::string quoted(const std::string& text) {
    std::string q;
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return "\"" + q + "\"";
}

// The session's log between "echo case N" and the next marker.
std::string case_log(const std::string& log, std::size_t n) {
    const std::string begin = "echo case " + std::to_string(n) + "\n";
    const std::size_t from = log.find(begin);
    if (from == std::string::npos) return std::string();
    const std::size_t to = log.find("echo case ", from + begin.size());
    return log.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The text of widget `id` in the dump of `log`, as the dump quotes it.
std::string dumped_text(const std::string& log, int id) {
    std::istringstream in(log);
    const std::string head = "widget " + std::to_string(id) + " text ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return line.substr(line.find('"'));
    return "<no widget " + std::to_string(id) + ">";
}

// Runs the cases on a new project of model `item`, each in turn: the text is
// typed, "Vostik" pressed, the warning answered, the form dumped, and the
// field's text of a new project typed back. Then checks every case and that
// nothing was asked, written or started.
void check_cases(int item, const std::vector<Case>& cases, const std::string& tail = {},
                 const std::vector<std::string>& tail_expected = {}) {
    const vostik_test::ScriptedFolder f("form_checks");
    const fs::path& dir = f.dir;
    f.tracing_engine();  // a generator that leaves a trace if it is ever started

    std::string script = "menu Project/New project\nanswer checked\nanswer " + std::to_string(item) + "\ndump\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        script += "echo case " + std::to_string(i) + "\n";
        script += "type " + std::to_string(c.field) + (c.text.empty() ? "" : " ") + c.text + "\n";
        script += "press Vostik\nanswer ok\ndump\n";
        script += "echo restore\n";
    }
    script += "echo case end\n" + tail + "close\n";

    // The restore lines type each field's text of a new project back, read
    // from the first dump.
    ProgramRun first = vostik_test::run_scripted(vostik_test::GUI_PROGRAM, dir,
                                                  "menu Project/New project\nanswer checked\nanswer " +
                                                      std::to_string(item) + "\ndump\nclose\n");
    ASSERT_EQ(first.status, 0) << first.err << first.log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string shown = dumped_text(first.log, cases[i].field);
        shown = shown.substr(1, shown.size() - 2);  // a number: no escapes inside
        const std::string marker = "echo restore\n";
        const std::size_t at = script.find(marker);
        script.replace(at, marker.size(), "type " + std::to_string(cases[i].field) + " " + shown + "\n");
    }

    const ProgramRun r = f.run(script);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("field " + std::to_string(c.field) + " text \"" + c.text + "\"");
        const std::string log = case_log(r.log, i);
        EXPECT_TRUE(contains(log, "press Vostik\ndialog warning " + quoted(c.message) + " -> ok\n")) << log;
        // Refused before the number of realizations is asked for.
        EXPECT_FALSE(contains(log, "Number of MC runs")) << log;
        // The form keeps what was typed.
        EXPECT_EQ(dumped_text(log, c.field), quoted(c.text)) << log;
    }
    for (const std::string& e : tail_expected) EXPECT_TRUE(contains(r.log, e)) << e << "\n" << r.log;
    // Nothing written, nothing started.
    EXPECT_FALSE(fs::exists(dir / "checked.proj"));
    EXPECT_FALSE(fs::exists(dir / "inputdata.dat"));
    EXPECT_FALSE(fs::exists(dir / "started"));
}

}  // namespace

TEST(GuiFormChecks, ExponentialFormRefusesWhatCannotRun) {
    const std::string any_number = ", such as 100, 2.5 or 1.5E-3.";
    check_cases(
        EXPONENTIAL,
        {
            // Texts that are not one number: never read as their leading
            // number or as 0.
            {XMAX, "abc", "Xmax holds \"abc\", which is not one number: type a single number" + any_number},
            {XMAX, "", "Xmax is empty: type a number" + any_number},
            {NX, "4y5", "Nx holds \"4y5\", which is not one whole number: type a single whole number, such as 40."},
            {NY, "4x0", "Ny holds \"4x0\", which is not one whole number: type a single whole number, such as 40."},
            {NZ, "1.5", "Nz holds \"1.5\", which is not one whole number: type a single whole number, such as 40."},
            {SILL, "abc", "Sill holds \"abc\", which is not one number: type a single number" + any_number},
            {NUGGET, "0.1.2", "Nugget holds \"0.1.2\", which is not one number: type a single number" + any_number},
            {THIRD1, "", "Corr. length y is empty: type a number" + any_number},
            {ALPHA, "1,5", "Alpha value holds \"1,5\", which is not one number: type a single number" + any_number},
            {DIP, "1e", "Dip holds \"1e\", which is not one number: type a single number" + any_number},
            {AZIMUTH, "1e39",
             "Azimuth holds 1e39, which is too large: the front end computes in single precision, up to 3.4E+38 "
             "in magnitude."},
            {NX, "99999999999", "Nx holds 99999999999, which is too large: a count is at most 2147483647."},
            // Lengths, sizes and the sill of 0 or below.
            {XMAX, "-100", "Xmax is -100: the length of the domain along x must be greater than 0."},
            {YMAX, "0", "Ymax is 0: the length of the domain along y must be greater than 0."},
            {ZMAX, "-0.1", "Zmax is -0.1: the length of the domain along z must be greater than 0."},
            {SILL, "0", "Sill is 0: the sill must be greater than 0."},
            {SILL, "-2", "Sill is -2: the sill must be greater than 0."},
            // A nugget below 0: refused, never written as 0.001.
            {NUGGET, "-0.5",
             "Nugget is -0.5: the nugget is a variance and must be 0 or greater (0 is written as 0.001)."},
            {ALPHA, "2.01", "Alpha should be from 1.0 to 2.0 (both included)"},
            // The generator's own rule, in the form's words.
            {THIRD0, "-5", "Corr. length x is -5: the correlation length a1 must be greater than 0."},
            {THIRD2, "0", "Corr. length z is 0: the correlation length a3 must be greater than 0."},
            {THIRD2, "0.0004",
             "Corr. length z is 0.0004 (a3 = 0.000 in the input file): the correlation length a3 must be greater "
             "than 0."},
            {XMAX, "0.01",
             "Xmax is 0.01 and Nx is 40, so the cell size Xmax/Nx is 0.000 in the input file: the cell size along "
             "x must be greater than 0."},
            {NUGGET, "2e36",
             "Nugget cannot be written in the input file: it must be a finite number from -99999.999 to "
             "999999.999"},
        },
        // The number of realizations is checked as soon as it is answered.
        "press Vostik\nanswer 1\nanswer ok\n",
        {"dialog text \"Number of MC runs:\" \"\" -> \"1\"\ndialog warning \"Number of MC runs is 1: the sample "
         "variance needs at least 2 realizations (the output options ask for its file).\" -> ok\n"});
}

TEST(GuiFormChecks, MaternAndTpvFormsNameTheirOwnFields) {
    check_cases(MATERN, {
                            {SILL, "0", "Cov(eps) is 0: the sill must be greater than 0."},
                            {NUGGET, "-1e-3", "Nugget is -1e-3: the nugget is a variance and must be 0 or greater "
                                              "(0 is written as 0.001)."},
                            {THIRD0, "-1", "Int. scale is -1: the correlation length a1 must be greater than 0."},
                            {THIRD1, "0", "Shape para. is 0: the Matern shape parameter (COV_TYPE 5) must be "
                                          "greater than 0."},
                            {MATERN_ALPHA, "x", "Alpha value holds \"x\", which is not one number: type a single "
                                                "number, such as 100, 2.5 or 1.5E-3."},
                        });
    check_cases(TPV_EXP, {
                             {SILL, "-1", "Param A is -1: the coefficient A of the TPV model must be greater than 0."},
                             {THIRD2, "h", "Hurst holds \"h\", which is not one number: type a single number, such "
                                           "as 100, 2.5 or 1.5E-3."},
                             // An upper cut below the lower one: both fields named.
                             {THIRD1, "-5",
                              "Upper cut is -5: the correlation length a1 must be greater than 0.\nLower cut is 5.0000: "
                              "the lower cut-off length of a TPV model (COV_TYPE 6 or 7) must lie below the upper "
                              "one, a1."},
                         });
}

// The refusal of a nugget below 0 as a user sees it: the box over the form,
// which still shows what was typed.
TEST(GuiFormChecks, SnapshotOfTheNuggetRefusal) {
    const vostik_test::ScriptedFolder f("form_checks");
    const fs::path& dir = f.dir;
    const ProgramRun r = vostik_test::run_scripted(
        vostik_test::GUI_PROGRAM, dir,
        "menu Project/New project\nanswer checked\nanswer 1\ntype " + std::to_string(NUGGET) +
            " -0.5\npress Vostik\ndialog-snapshot nugget.png\nanswer ok\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(contains(r.log, "dialog warning \"Nugget is -0.5: the nugget is a variance")) << r.log;
    EXPECT_TRUE(fs::is_regular_file(dir / "nugget.png"));
    EXPECT_FALSE(fs::exists(dir / "checked.proj"));
}
