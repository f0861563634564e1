// Stand-ins for the "Project" menu until new and reopened projects are built:
// each tells the user that the entry is not available yet.
#include "frontend/kit/widgets.h"
#include "frontend/menu_callbacks.h"

namespace vostik {

void NEW_PROJ() { kit::dwgmsg("New project: not available in this version yet."); }

void OLD_PROJ() { kit::dwgmsg("Existing project: not available in this version yet."); }

}  // namespace vostik
