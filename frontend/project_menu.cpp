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
    const PROJECT_NAME_RESULT name = PROJECT_NAME_FROM_ANSWER(MY_FILE);
    if (!name.accepted) {
        // The current project stays as it is.
        kit::dwgmsg(name.message);
        return;
    }
    PRINT_CONSOLE_TEXT(" New file name:" + name.name);

    PROJECT_PARAMETERS p = PROJECT_FROM_SHARED();
    NEW_PROJECT_DEFAULTS(p, 1);
    int item = 1;
    kit::dwglis(" Model Selection ", MODEL_LIST, item);
    p.COV_TYPE = MODEL_CODE_OF_ITEM(item);

    SET_SHARED_PROJECT_NAME(name.name);
    PROJECT_TO_SHARED(p);
    NEW_DATA();
}

void OLD_PROJ() {
    kit::dwgfil("Choose the project file name", MYFILE, "*.proj");
    std::string shown = MYFILE.substr(0, MYFILE.find_last_not_of(' ') + 1);
    if (shown.size() < 120) shown.resize(120, ' ');
    PRINT_CONSOLE_TEXT("myfile:" + shown);

    const PROJECT_NAME_RESULT name = PROJECT_NAME_FROM_PATH(MYFILE);
    if (!name.accepted) {
        if (!name.message.empty()) kit::dwgmsg(name.message);
        return;
    }
    const std::string file = PROJECT_FILE_NAME(name.name);
    PRINT_CONSOLE_TEXT("....... READ QZ Data ...................");
    PRINT_CONSOLE_TEXT("INPUT file :" + file);

    // The project is read into a copy: a file that is missing or cannot be
    // read leaves the current project and its form as they are.
    PROJECT_PARAMETERS p = PROJECT_FROM_SHARED();
    std::string error, detail;
    if (!READ_PROJECT_FILE(file, p, error, detail)) {
        PRINT_CONSOLE_TEXT(error);
        kit::dwgmsg(detail.empty() ? error : error + "\n" + detail + ".");
        return;
    }
    SET_SHARED_PROJECT_NAME(name.name);
    PROJECT_TO_SHARED(p);

    PRINT_CONSOLE_LINES(PROJECT_SUMMARY(p, false));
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
