// Curves and their style: color, incmrk, marker, curve.
#include <climits>
#include <cmath>

#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

void plot_detail::draw_marker(QPointF at, int symbol, double size, const QColor& colour) {
    if (!drawing()) return;
    QPainter& p = *state().painter;
    // save and restore leave the caller's pen and brush unchanged. Curves depend on this, because
    // the line pen is set once for the whole curve before the markers are drawn.
    p.save();
    QPen pen(colour, kLineWidth * 0.75);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const double h = size / 2;
    // marker() rejects negative symbols, so kind is always 0..9. Kinds 6 to 9 are the filled forms
    // of 1, 0, 2 and 5.
    const int kind = symbol % 10;
    const bool filled = kind >= 6;
    p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    // With y pointing down, the triangle's apex is h above the point and its base is 0.8 h below
    // it.
    const QPolygonF triangle{at + QPointF(0, -h), at + QPointF(h, h * 0.8), at + QPointF(-h, h * 0.8)};
    const QPolygonF diamond{at + QPointF(0, -h), at + QPointF(h, 0), at + QPointF(0, h),
                            at + QPointF(-h, 0)};
    switch (kind) {
        case 0: case 7: p.drawRect(QRectF(at.x() - h, at.y() - h, size, size)); break;
        case 1: case 6: p.drawEllipse(at, h, h); break;
        case 2: case 8: p.drawPolygon(triangle); break;
        case 3:
            p.drawLine(at + QPointF(-h, 0), at + QPointF(h, 0));
            p.drawLine(at + QPointF(0, -h), at + QPointF(0, h));
            break;
        case 4:
            p.drawLine(at + QPointF(-h, -h), at + QPointF(h, h));
            p.drawLine(at + QPointF(-h, h), at + QPointF(h, -h));
            break;
        // Kinds 5 and 9 (open and filled diamond) both end up here.
        default: p.drawPolygon(diamond); break;
    }
    p.restore();
}

void color(const std::string& name) {
    if (!at_level("color", {1, 2})) return;
    const std::string k = keyword(name);
    // In reverse mode WHITE and BLACK swap, so white drawn for the dark screen stays visible on a
    // white page.
    const bool reverse = state().reverse;
    QColor c;
    if (k == "FORE") c = foreground();
    else if (k == "BACK") c = background();
    else if (k == "WHITE") c = reverse ? QColor(0, 0, 0) : QColor(255, 255, 255);
    else if (k == "BLACK") c = reverse ? QColor(255, 255, 255) : QColor(0, 0, 0);
    else if (k == "RED") c = QColor(255, 0, 0);
    else if (k == "GREEN") c = QColor(0, 190, 0);
    else if (k == "BLUE") c = QColor(0, 0, 255);
    else if (k == "CYAN") c = QColor(0, 200, 220);
    else if (k == "YELLOW") c = QColor(230, 200, 0);
    else if (k == "ORANGE") c = QColor(255, 140, 0);
    else if (k == "MAGENTA") c = QColor(220, 0, 220);
    else {
        // An unknown name leaves the current colour as it was.
        warn("color", "unknown colour \"" + trim_text(name) + "\"; nothing done");
        return;
    }
    state().colour = c;
}

void incmrk(int n) {
    if (!at_level("incmrk", {1, 2})) return;
    state().incmrk = n;
}

void marker(int n) {
    if (!at_level("marker", {1, 2})) return;
    if (n < 0) {
        warn("marker", "symbol " + std::to_string(n) + " is negative; nothing done");
        return;
    }
    state().marker = n;
}

namespace {

template <typename T>
void draw_curve(const T* x, const T* y, int n) {
    if (!at_level("curve", {2})) return;
    // A negative count is rejected before a style is recorded, so it adds no legend entry.
    if (n < 0) {
        warn("curve", "negative number of points " + std::to_string(n) + "; nothing done");
        return;
    }
    PlotState& s = state();
    // The style is recorded before the n == 0 and drawing checks. This keeps legend line i tied to
    // the i-th curve call even when nothing is drawn.
    s.curves.push_back(CurveStyle{s.colour, s.incmrk, s.marker});
    if (n == 0 || !drawing()) return;
    if (x == nullptr || y == nullptr) {
        warn("curve", "no coordinates given; nothing drawn");
        return;
    }
    QPainter& p = *s.painter;
    const QRectF r = axis_rect();
    // Zero and positive incmrk both draw lines. A segment with any non-finite end is skipped,
    // which leaves a gap. clip_segment trims each segment to the frame and rejects segments
    // entirely outside it.
    if (s.incmrk >= 0) {
        QPen pen(s.colour, kLineWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        for (int i = 0; i + 1 < n; ++i) {
            if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(x[i + 1]) ||
                !std::isfinite(y[i + 1])) {
                continue;
            }
            QPointF a(plot_x(x[i]), plot_y(y[i])), b(plot_x(x[i + 1]), plot_y(y[i + 1]));
            if (clip_segment(a, b, r)) p.drawLine(a, b);
        }
    }
    if (s.incmrk != 0) {
        // A long long keeps abs from overflowing for INT_MIN. Example: incmrk 3 or -3 with n 10
        // marks points 0, 3, 6 and 9.
        const long long every = std::abs(static_cast<long long>(s.incmrk));
        for (long long i = 0; i < n; i += every) {
            if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
            const QPointF at(plot_x(x[i]), plot_y(y[i]));
            // A marker is drawn only when its centre is inside the frame, and then it is drawn
            // whole, not clipped.
            if (r.contains(at)) draw_marker(at, s.marker, kMarkerSize, s.colour);
        }
    }
}

}  // namespace

void curve(const float* x, const float* y, int n) { draw_curve(x, y, n); }
void curve(const double* x, const double* y, int n) { draw_curve(x, y, n); }

}  // namespace kit
