// vostik_gui: the desktop front end. MAIN__ sets up the shared state, prints
// the banner, builds the main window with its drawing area and the "Project"
// and "Help" menus, and hands control to the kit's event loop; everything
// else happens in the callbacks of menu entries and push buttons.
#include <string_view>

#include "fileio/float_mode.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"
#include "frontend/kit/widgets.h"
#include "frontend/main_window.h"
#include "frontend/menu_callbacks.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

constexpr std::string_view BANNER_RULE = "  ..........................................................";
constexpr std::string_view BANNER_TITLE = "  .          Graphical User Interface for QZ               .";
static_assert(BANNER_RULE.size() == 60 && BANNER_TITLE.size() == 60);

}  // namespace

void MAIN__() {
    fileio::set_float_mode();  // the one thread of the front end

    MYDATA::VARIO_MODE = false;
    MYGLOB::OUTPUT_OPTIONS = {2, 2, 2, 2};
    MYDATA::MAP_COUNTER = 1;
    MYDATA::VARIO_COUNTER = 1;

    fileio::FREE_FORMAT_LINE().text(BANNER_RULE);
    fileio::FREE_FORMAT_LINE().text(BANNER_TITLE);
    fileio::FREE_FORMAT_LINE().text(BANNER_RULE);

    // The main window and its "Project" and "Help" menus.
    main_window();
    MYDATA::WindowIds& ids = MYDATA::WINDOW_IDS;
    const int project = kit::wgpop(ids.MAIN_FORM, "Project");
    const int help = kit::wgpop(ids.MAIN_FORM, "Help");
    ids.MENU_NEW = kit::wgapp(project, "New project");
    kit::swgcbk(ids.MENU_NEW, NEW_PROJ);
    ids.MENU_OLD = kit::wgapp(project, "Existing project");
    kit::swgcbk(ids.MENU_OLD, OLD_PROJ);
    ids.MENU_INPUT = kit::wgapp(help, "Input");
    kit::swgcbk(ids.MENU_INPUT, HELP_INP);
    ids.MENU_OUTPUT = kit::wgapp(help, "Output");
    kit::swgcbk(ids.MENU_OUTPUT, HELP_OUT);
    ids.MENU_COV = kit::wgapp(help, "covariance");
    kit::swgcbk(ids.MENU_COV, HELP_COV);

    kit::wgfin();
    fileio::FREE_FORMAT_LINE().text("out");
}

}  // namespace vostik

int main() {
    vostik::MAIN__();
    // The normal end: every open file flushed and closed, status 0.
    vostik::fileio::CLOSE_ALL_FILES(false);
    return 0;
}
