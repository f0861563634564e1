#pragma once
// The link between the two halves of the kit: the plotting routines render a
// screen plot into an image and hand it to the draw widget that setxid named;
// the widget half registers how to do that when it creates its draw widgets.
#include <QImage>
#include <QSize>
#include <functional>

namespace kit {

struct DrawSurface {
    // Size in pixels of draw widget `id`; an empty size when there is none.
    std::function<QSize(int id)> size;
    // Shows `image` in draw widget `id` in place of what it showed before.
    std::function<void(int id, const QImage& image)> show;
};

// The one registered surface; both functions are empty until the widget half
// sets them, and a screen plot then has nowhere to go (the plotting half warns).
DrawSurface& draw_surface();

}  // namespace kit
