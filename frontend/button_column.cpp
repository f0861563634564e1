// The button column of the parameter form.
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

// Builds the vertical button column inside PANEL_PARENT and keeps its id in the shared WINDOW_IDS
// record; the two-blank label sits above the red Vostik button as a spacer.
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

    // Colour goes back to black for the quit button.
    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::wgquit(col);
}

}  // namespace vostik
