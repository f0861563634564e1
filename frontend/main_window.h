#pragma once
// The main window of the front end, as vostik_gui and the test harnesses
// make it.

namespace vostik {

// Starts the main window "QZ_GUI" (1200 x 700 at 20, 10, without the kit's
// own quit and help menus) with its left container, left empty, and its right
// container holding the drawing area of every screen plot; sets MAIN_FORM,
// LEFT_BOX, RIGHT_BOX and DRAW_AREA of MYDATA::WINDOW_IDS. The caller adds
// its menus or buttons, then shows the window with wgfin.
void main_window();

}  // namespace vostik
