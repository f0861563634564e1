// The "Project" menu: "New project" (a name, a covariance model, the
// defaults) and "Existing project" (a project file of the working folder read
// back, its summary on the console), each ending in the parameter form of its
// project.
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/kit/widgets.h"
#include "frontend/menu_callbacks.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {
// The last answer of the name dialog, shown as the next default. Long
// enough for any answer, so that the name rule, not the dialog, cuts it.
constexpr std::size_t MY_FILE_ANSWER_LENGTH = 4096;
std::string MY_FILE(MY_FILE_ANSWER_LENGTH, ' ');
// The last path chosen, shown as the next default. Long enough for any path,
// so that a chosen path is never cut.
constexpr std::size_t MYFILE_LENGTH = 4096;
std::string MYFILE(MYFILE_LENGTH, ' ');

// An answer as a message quotes it: at most 60 bytes, else its first 57
// bytes of whole characters and its length in characters.
std::string quoted_answer(const std::string& typed) {
    std::string q = "\"";
    if (typed.size() <= 60) return q.append(typed).append("\"");
    std::size_t characters = 0;
    for (const char c : typed) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return q.append(utf8_prefix(typed, 57)).append("...\" (").append(std::to_string(characters)).append(" characters)");
}

// Before a new project takes its name: the user sees the project file as it
// will be saved when the name was cut or is empty, and is asked before the
// project's first run may replace a file of that name. False when the user
// cancels.
bool new_name_agreed(const std::string& answer, const std::string& name) {
    const std::string typed = answer.substr(0, answer.find_last_not_of(' ') + 1);  // npos + 1: all blank
    const std::string file = project_file_name(name);
    std::vector<std::string> notes;
    if (name.empty()) {
        notes.push_back(typed.empty() ? "The project has no name: it will be saved as " + file +
                                            ", a file that folder listings hide."
                                      : "The name " + quoted_answer(typed) + " begins with a blank, so the project "
                                            "has no name: it will be saved as " + file +
                                            ", a file that folder listings hide.");
    } else if (typed != name) {
        notes.push_back("The name " + quoted_answer(typed) + " will be saved as " + file +
                        ": a project name ends at its first blank and takes at most 30 bytes (a letter beyond "
                        "plain ASCII takes 2 to 4).");
    }
    // A folder of that name is no project: the run reports that it cannot write there.
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(file, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::directory &&
        type != std::filesystem::file_type::none)
        notes.push_back("The folder " + working_folder() + " already holds " + file +
                        ": the first run of the new project will replace it.");
    if (notes.empty()) return true;
    std::string question;
    for (const std::string& note : notes) question += note + "\n";
    return kit::confirm(question + "Go on with the new project " + file + "?");
}

}  // namespace

void NEW_PROJ() {
    // Cancel in any of its dialogs ends "New project": the open project and
    // its form stay as they are.
    if (!kit::dwgtxt("Project name ", MY_FILE)) return;
    const ProjectNameResult name = project_name_from_answer(MY_FILE);
    if (!name.accepted) {
        // The current project stays as it is.
        kit::show_warning(name.message);
        return;
    }
    if (!new_name_agreed(MY_FILE, name.name)) return;

    ProjectParameters p = project_from_shared();
    new_project_defaults(p, 1);
    int item = 1;
    if (!kit::dwglis(" Model Selection ", MODEL_LIST, item)) return;
    p.COV_TYPE = MODEL_CODE_OF_ITEM(item);
    print_console_text(" New file name:" + name.name);

    set_shared_project_name(name.name);
    project_to_shared(p);
    NEW_DATA();
}

void OLD_PROJ() {
    // Cancel reloads nothing: the open project and unsaved edits of its form stay.
    if (!kit::dwgfil("Choose the project file name", MYFILE, "*.proj")) return;
    const std::string chosen = MYFILE.substr(0, MYFILE.find_last_not_of(' ') + 1);
    std::string shown = chosen;
    if (shown.size() < 120) shown.resize(120, ' ');
    print_console_text("myfile:" + shown);

    const ProjectNameResult name = project_name_from_path(MYFILE);
    if (!name.accepted) {
        if (!name.message.empty()) kit::show_warning(name.message);
        return;
    }
    const std::string file = project_file_name(name.name);
    print_console_text("....... READ QZ Data ...................");
    print_console_text("INPUT file :" + file);

    // A project lives in the working folder. A file chosen in another folder
    // is refused when the working folder holds a project file of its name:
    // that file would be read in its place and saved over by the next run.
    if (other_namesake_read(chosen, file)) {
        const std::string folder = working_folder();
        const std::string refusal = chosen + " is not in the working folder " + folder;
        print_console_text(refusal);
        kit::show_warning(refusal + ": a project is read from and saved to the working folder, which holds another " +
                          file + ". Copy the file into " + folder + " (under another name, to keep the " + file +
                          " there), or start vostik_gui in the file's folder.");
        return;
    }

    // The project is read into a copy: a file that is missing or cannot be
    // read leaves the current project and its form as they are.
    ProjectParameters p = project_from_shared();
    std::string error, detail;
    if (!read_project_file(file, p, error, detail)) {
        print_console_text(error);
        kit::show_warning(detail.empty() ? error : error + "\n" + detail + ".");
        return;
    }
    set_shared_project_name(name.name);
    project_to_shared(p);

    print_console_lines(PROJECT_SUMMARY(p, false));
    NEW_DATA();
}

void NEW_DATA() {
    // New and reopened projects get the same form: the same pieces, texts,
    // positions and sizes.
    MESH_PANEL();
    int x = 140, y = 10, w = 80, h = 200;
    PARAM(x, y, w, h);
}

}  // namespace vostik
