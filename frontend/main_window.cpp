#include "frontend/main_window.h"

#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/shared_state.h"

namespace vostik {

void MAIN_WINDOW() {
    kit::swgsiz(1200, 700);
    kit::swgpos(20, 10);
    kit::swgtit("QZ_GUI");
    kit::swgpop("NOQUIT");
    kit::swgpop("NOHELP");
    MYDATA::WindowIds& ids = MYDATA::WINDOW_IDS;
    ids.MAIN_FORM = kit::wgini("FORM");
    kit::swgfnt(" Arial Bold", 16);

    // Left container, never filled.
    kit::swgwin(10, 10, 200, 100);
    ids.LEFT_BOX = kit::wgbas(ids.MAIN_FORM, "VERT");

    // Right container with the drawing area of every screen plot.
    kit::swgwin(460, 10, 600, 100);
    ids.RIGHT_BOX = kit::wgbas(ids.MAIN_FORM, "VERT");
    ids.DRAW_AREA = kit::wgdraw(ids.RIGHT_BOX);
    kit::setxid(ids.DRAW_AREA, "widget");
}

}  // namespace vostik
