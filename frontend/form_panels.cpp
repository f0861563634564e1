// Two panels of the parameter form: the mesh panel (the names of the six grid
// values in one column and their value fields in the next) and the button
// column.
#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

void MESH_PANEL() {
    MYDATA::WindowIds& win = MYDATA::WINDOW_IDS;
    MYDATA::FormIds& ids = MYDATA::FORM_IDS;
    win.PANEL_PARENT = win.MAIN_FORM;
    // The new form covers the earlier one, which stays but is not shown.
    kit::wgcover(win.PANEL_PARENT);

    // Names column.
    kit::swgwin(10, 10, 120, 300);
    win.MESH_NAMES = kit::wgbas(win.PANEL_PARENT, "VERT");
    // No plot is open here: the kit only warns about the level.
    kit::erase();
    kit::wgtxt(win.MESH_NAMES, " Mesh Par.");  // in the font left by the window or the last form
    kit::swgfnt(" Arial ", 16);
    for (const std::string& name : MYDATA::CL1) kit::wgtxt(win.MESH_NAMES, name);
    kit::swgfnt("Arial Bold", 16);

    // Values column, right of the names.
    kit::swgwin(140, 10, 80, 200);
    win.MESH_VALUES = kit::wgbas(win.PANEL_PARENT, "VERT");
    kit::wgtxt(win.MESH_VALUES, "  VALUES");
    kit::swgfnt("Arial ", 16);
    ids.XMAX = kit::wgtxt(win.MESH_VALUES, form_real_text(MYGLOB::XMAX));
    ids.NX = kit::wgtxt(win.MESH_VALUES, form_count_text(MYGLOB::NX));
    ids.YMAX = kit::wgtxt(win.MESH_VALUES, form_real_text(MYGLOB::YMAX));
    ids.NY = kit::wgtxt(win.MESH_VALUES, form_count_text(MYGLOB::NY));
    ids.ZMAX = kit::wgtxt(win.MESH_VALUES, form_real_text(MYGLOB::ZMAX));
    ids.NZ = kit::wgtxt(win.MESH_VALUES, form_count_text(MYGLOB::NZ));
}

void BUTTON_COLUMN() {
    MYDATA::WindowIds& win = MYDATA::WINDOW_IDS;
    kit::swgwin(250, 10, 80, 100);
    win.BUTTON_COLUMN = kit::wgbas(win.PANEL_PARENT, "VERT");
    const int col = win.BUTTON_COLUMN;

    kit::swgclr(1.0f, 0.0f, 0.0f, "FORE");
    kit::wglab(col, "  ");
    kit::swgcbk(kit::wgpbut(col, "Vostik"), RUN_QZ);

    kit::swgclr(0.0f, 0.0f, 1.0f, "FORE");
    kit::swgcbk(kit::wgpbut(col, "VarioG"), PLOT_COVARIANCE);
    kit::swgcbk(kit::wgpbut(col, "2D Map"), MAP_PLOT);
    kit::swgcbk(kit::wgpbut(col, "Paraview"), RUN_PARA);

    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::wgquit(col);
}

}  // namespace vostik
