// The name of a new project as it will be saved: a name that the project
// file cannot carry as typed (it ends at its first blank and takes at most 30
// bytes), the empty name, and a project file of that name already in the
// folder are put to the user before anything is written; Cancel ends "New
// project". Driven headless through the scripted mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::ProgramRun;
using vostik_test::read_file;
using vostik_test::write_file;

namespace {

struct Folder : vostik_test::ScriptedFolder {
    Folder() : ScriptedFolder("names") { tracing_engine(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename() != "log.txt" && e.path().filename() != "out.txt" &&
                e.path().filename() != "err.txt" && e.path().filename() != "script.txt")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const std::string CUT_RULE =
    ": a project name ends at its first blank and takes at most 30 bytes (a letter beyond plain ASCII takes 2 "
    "to 4).\n";

}  // namespace

TEST(GuiProjectNames, NameAsSavedIsShownAndAnExistingFileIsAskedFor) {
    const std::string long_name(2000, 'n');
    struct Case {
        std::string answer;
        bool other_file;       // an older project file of the saved name is in the folder
        std::string question;  // empty: no question, the model list comes next
        std::string file;      // the project file a run writes
    };
    const Case cases[] = {
        {"aquifer", false, "", "aquifer.proj"},
        {"my proj \xC3\xBC \xC3\xA9", false,
         "The name \"my proj \xC3\xBC \xC3\xA9\" will be saved as my.proj" + CUT_RULE, "my.proj"},
        {long_name, false,
         "The name \"" + std::string(57, 'n') + "...\" (2000 characters) will be saved as " + std::string(30, 'n') +
             ".proj" + CUT_RULE,
         std::string(30, 'n') + ".proj"},
        {std::string(29, 'a') + "\xC3\xBC", false,
         "The name \"" + std::string(29, 'a') + "\xC3\xBC\" will be saved as " + std::string(29, 'a') + ".proj" +
             CUT_RULE,
         std::string(29, 'a') + ".proj"},
        {"", false, "The project has no name: it will be saved as .proj, a file that folder listings hide.\n", ".proj"},
        {" lead", false,
         "The name \" lead\" begins with a blank, so the project has no name: it will be saved as .proj, a file "
         "that folder listings hide.\n",
         ".proj"},
        {"aquifer", true, "The folder DIR already holds aquifer.proj: the first run of the new project will replace it.\n",
         "aquifer.proj"},
        {"aquifer 2", true,
         "The name \"aquifer 2\" will be saved as aquifer.proj" + CUT_RULE +
             "The folder DIR already holds aquifer.proj: the first run of the new project will replace it.\n",
         "aquifer.proj"},
    };
    const std::string older = "an older project of this name\n";
    for (const Case& c : cases) {
        SCOPED_TRACE("answer \"" + c.answer.substr(0, 40) + "\"");
        Folder f;
        if (c.other_file) write_file(f.dir / c.file, older);
        std::string question = c.question;
        if (const std::size_t at = question.find("DIR"); at != std::string::npos)
            question.replace(at, 3, fs::canonical(f.dir).string());
        std::string escaped;  // as the log quotes it
        for (const char ch : question + "Go on with the new project " + c.file + "?") {
            if (ch == '"' || ch == '\\') escaped += '\\';
            escaped += ch;
        }
        const std::string logged = "dialog question \"" + escaped + "\" -> ";

        // Cancelled: no new project, nothing written.
        if (!question.empty()) {
            const ProgramRun r = f.run("menu Project/New project\nanswer " + c.answer + "\ncancel\ndump\nclose\n");
            ASSERT_EQ(r.status, 0) << r.err << r.log;
            EXPECT_TRUE(contains(r.log, logged + "cancel\n")) << r.log;
            EXPECT_FALSE(contains(r.log, "Model Selection")) << r.log;
            EXPECT_FALSE(contains(r.log, "\"Vostik\"")) << r.log;
            EXPECT_EQ(f.files(), c.other_file ? std::vector<std::string>{c.file} : std::vector<std::string>{});
        }
        // Answered: the run saves the project under the name shown.
        const ProgramRun r = f.run("menu Project/New project\nanswer " + c.answer + "\n" +
                                   (question.empty() ? "" : "answer ok\n") +
                                   "answer 1\npress Vostik\nanswer 2\nanswer ok\nclose\n");
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        EXPECT_EQ(contains(r.log, "dialog question"), !question.empty()) << r.log;
        if (!question.empty()) {
            EXPECT_TRUE(contains(r.log, logged + "ok\n")) << r.log;
        }
        EXPECT_TRUE(contains(r.out, " ... Saved to:" + c.file + "\n")) << r.out;
        std::vector<std::string> written = {c.file, "inputdata.dat", "started"};
        std::sort(written.begin(), written.end());
        EXPECT_EQ(f.files(), written);
        EXPECT_NE(read_file(f.dir / c.file), older);
        EXPECT_EQ(read_file(f.dir / c.file).size(), read_file(f.dir / "inputdata.dat").size());
    }
}

TEST(GuiProjectNames, SnapshotOfTheQuestion) {
    Folder f;
    write_file(f.dir / "my.proj", "an older project\n");
    const ProgramRun r = f.run("menu Project/New project\nanswer aquifer\nanswer 1\n"
                               "menu Project/New project\nanswer my proj \xC3\xBC \xC3\xA9\n"
                               "dialog-snapshot name.png\ncancel\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_TRUE(fs::is_regular_file(f.dir / "name.png"));
    EXPECT_EQ(read_file(f.dir / "my.proj"), "an older project\n");
    // The form of "aquifer" stays.
    EXPECT_EQ(r.log.find("Model Selection"), r.log.rfind("Model Selection")) << r.log;
}
