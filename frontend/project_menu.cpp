// The "Project" menu: "New project" (a name, a covariance model, the
// defaults) and "Existing project" (a project file read back, its summary on
// the console), each ending in the parameter form of its project.
#include "frontend/kit/widgets.h"
#include "frontend/menu_callbacks.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {
// The last answer of the name dialog, shown as the next default.
std::string MY_FILE(MY_FILE_LENGTH, ' ');
// The last path chosen, shown as the next default. Long enough for any path,
// so that a chosen path is never cut.
constexpr std::size_t MYFILE_LENGTH = 4096;
std::string MYFILE(MYFILE_LENGTH, ' ');
}  // namespace

void NEW_PROJ() {
    kit::dwgtxt("Project name ", MY_FILE);
    const ProjectNameResult name = project_name_from_answer(MY_FILE);
    if (!name.accepted) {
        // The current project stays as it is.
        kit::show_warning(name.message);
        return;
    }
    print_console_text(" New file name:" + name.name);

    ProjectParameters p = project_from_shared();
    new_project_defaults(p, 1);
    int item = 1;
    kit::dwglis(" Model Selection ", MODEL_LIST, item);
    p.COV_TYPE = MODEL_CODE_OF_ITEM(item);

    set_shared_project_name(name.name);
    project_to_shared(p);
    NEW_DATA();
}

void OLD_PROJ() {
    kit::dwgfil("Choose the project file name", MYFILE, "*.proj");
    std::string shown = MYFILE.substr(0, MYFILE.find_last_not_of(' ') + 1);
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
