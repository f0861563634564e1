// The form of a reopened project.
#include "frontend/project_routines.h"

namespace vostik {

void NEW_DATA() {
    // The same pieces, texts, positions and sizes as for a new project.
    MESH_PANEL();
    int x = 140, y = 10, w = 80, h = 200;
    PARAM(x, y, w, h);
}

}  // namespace vostik
