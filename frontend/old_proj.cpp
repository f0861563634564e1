// "Existing project": choose a project file, read it back, print its summary
// and build its form.
#include "frontend/kit/widgets.h"
#include "frontend/menu_callbacks.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {
// The last path chosen, shown as the next default. Long enough for any path,
// so that a chosen path is never cut.
constexpr std::size_t MYFILE_LENGTH = 4096;
std::string MYFILE(MYFILE_LENGTH, ' ');
}  // namespace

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

}  // namespace vostik
