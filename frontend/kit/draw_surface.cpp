/*
 * Holds the one DrawSurface, created on first use and shared by both halves of the kit.
 */
#include "frontend/kit/draw_surface.h"

namespace kit {

DrawSurface& draw_surface() {
    static DrawSurface surface;
    return surface;
}

}  // namespace kit
