// "New project": a name, a covariance model, the defaults, and the form.
#include "frontend/kit/widgets.h"
#include "frontend/menu_callbacks.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {
// The last answer of the name dialog, shown as the next default.
std::string MY_FILE(MY_FILE_LENGTH, ' ');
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

    MESH_PANEL();
    int x = 140, y = 10, w = 80, h = 200;
    PARAM(x, y, w, h);
}

}  // namespace vostik
