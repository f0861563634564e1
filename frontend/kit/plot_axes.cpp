// The axis system: graf, title, endgrf, nxposn, nyposn.
#include <algorithm>
#include <cmath>

#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

namespace {

// Upper bound on the labels of one axis; checked_axis and label_values both enforce it, so a tiny
// step cannot produce an endless run of labels.
constexpr int kMaxLabels = 200;
// Tick length in plot units; ticks are drawn inward from both opposite sides of the frame.
constexpr double kTick = 25.0;
// Space in plot units between the frame and the labels, and between the labels and the axis names.
constexpr double kGap = 20.0;

// Makes one axis usable: finite, distinct limits and a step that gives at
// least one and at most kMaxLabels labels.
Axis checked_axis(float a, float e, float first, float step, const char* letter) {
    Axis ax{a, e, first, step};
    // Limits that are not numbers or are equal make the whole axis come from gaxpar with EXTEND,
    // so the caller's first label and step are dropped as well.
    if (!std::isfinite(a) || !std::isfinite(e) || a == e) {
        warn("graf", std::string(letter) + " axis limits are equal or not numbers; replaced");
        float na, ne, nf, ns;
        int nd;
        gaxpar(a, e, "EXTEND", letter, na, ne, nf, ns, nd);
        return Axis{na, ne, nf, ns};
    }
    const double span = ax.e - ax.a;
    // The step is rejected when it is not finite, is zero, points against the axis (step * span <
    // 0), or gives more than kMaxLabels steps. For example, axis 0..10 with step -1 gives a
    // product of -10, so it is replaced.
    if (!std::isfinite(ax.step) || ax.step == 0.0 || ax.step * span < 0.0 ||
        std::abs(span / ax.step) > kMaxLabels) {
        warn("graf", std::string(letter) + " axis label step " + std::to_string(step) +
                         " does not fit the axis; a readable step is used");
        // The new step takes the sign of the span, so a descending axis gets a negative step. The
        // first label is the smallest multiple of |step| at or above the lower limit, with 1e-6
        // slack for rounding.
        ax.step = std::copysign(nice_step(span, 6), span);
        ax.first = std::ceil(std::min(ax.a, ax.e) / std::abs(ax.step) - 1e-6) * std::abs(ax.step);
    }
    // A valid step does not guarantee a usable first label, so a first label that is not a number
    // falls back to the axis start.
    if (!std::isfinite(ax.first)) ax.first = ax.a;
    return ax;
}

// The label values of an axis, from its first label at its step, inside its limits.
std::vector<double> label_values(const Axis& ax) {
    std::vector<double> values;
    const double lo = std::min(ax.a, ax.e), hi = std::max(ax.a, ax.e);
    // t1 and t2 count the steps from the first label to each limit. Taking min and max makes this
    // work for negative steps too. Example: 0..10, first 0, step 2 gives t 0..5 and labels 0, 2,
    // 4, 6, 8, 10.
    const double t1 = (lo - ax.first) / ax.step, t2 = (hi - ax.first) / ax.step;
    const double kmin = std::ceil(std::min(t1, t2) - 1e-6);
    const double kmax = std::floor(std::max(t1, t2) + 1e-6);
    // The ±1e-6 slack keeps a limit that falls on a label after rounding. Non-finite bounds or too
    // many labels give an empty list, so the axis is drawn without labels.
    if (!std::isfinite(kmin) || !std::isfinite(kmax) || kmax - kmin > kMaxLabels) return values;
    for (double k = kmin; k <= kmax; k += 1.0) values.push_back(ax.first + k * ax.step);
    return values;
}

int axis_digits(int index, const Axis& ax) {
    // Index 0 is x and 1 is y. kAutoDigits, which every page starts with, hands the choice to
    // auto_digits using the first label and the step.
    const int d = state().digits[static_cast<std::size_t>(index)];
    return d == kAutoDigits ? auto_digits(ax.first, ax.step) : d;
}

void draw_axis_system() {
    PlotState& s = state();
    QPainter& p = *s.painter;
    // The frame uses a 3-unit pen with flat caps. The current colour is used, so a colour set
    // before graf also colours the frame and labels.
    QPen pen(s.colour, 3.0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r = axis_rect();
    p.drawRect(r);

    p.setFont(plot_font(s.text_height));
    const int xd = axis_digits(0, s.x), yd = axis_digits(1, s.y);
    for (double v : label_values(s.x)) {
        const double px = plot_x(v);
        p.drawLine(QPointF(px, r.bottom()), QPointF(px, r.bottom() - kTick));
        p.drawLine(QPointF(px, r.top()), QPointF(px, r.top() + kTick));
        draw_text(label_text(v, xd), QPointF(px, r.bottom() + kGap), 0, -1);
    }
    // Tracks the widest y label so that the y axis name can be placed left of all of them.
    double widest = 0.0;
    for (double v : label_values(s.y)) {
        const double py = plot_y(v);
        p.drawLine(QPointF(r.left(), py), QPointF(r.left() + kTick, py));
        p.drawLine(QPointF(r.right(), py), QPointF(r.right() - kTick, py));
        const QString text = label_text(v, yd);
        widest = std::max(widest, text_width(text));
        draw_text(text, QPointF(r.left() - kGap, py), 1, 0);
    }

    p.setFont(plot_font(s.name_height));
    const QString xname = QString::fromStdString(s.names[0]);
    const QString yname = QString::fromStdString(s.names[1]);
    // The x name sits below the labels: two gaps plus 1.3 text heights under the frame.
    draw_text(xname, QPointF(r.center().x(), r.bottom() + 2 * kGap + 1.3 * s.text_height), 0, -1);
    draw_text(yname, QPointF(r.left() - 2 * kGap - widest - 0.3 * s.name_height, r.center().y()),
              0, 1, 90.0);
}

int plot_position(double v, const char* routine) {
    if (!std::isfinite(v)) {
        warn(routine, "coordinate is not a number; 0 returned");
        return 0;
    }
    // Clamping to ±1e6 before lround keeps the int conversion in range. For example, 3e9 returns
    // 1000000.
    return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
}

}  // namespace

void graf(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp) {
    // Only allowed at level 1, so a second graf needs endgrf first.
    if (!at_level("graf", {1})) return;
    PlotState& s = state();
    s.x = checked_axis(xa, xe, xor_, xstp, "X");
    s.y = checked_axis(ya, ye, yor, ystp, "Y");
    // Clearing the curve list makes legend line i match the i-th curve of this axis system.
    s.curves.clear();
    // The level becomes 2 even when the page is not drawing, so later level-2 calls are accepted
    // and ignored rather than warned about.
    s.level = 2;
    if (drawing()) draw_axis_system();
}

void title() {
    if (!at_level("title", {2}) || !drawing()) return;
    PlotState& s = state();
    std::vector<QString> lines;
    for (const std::string& t : s.title_lines) {
        // Empty title lines are skipped, so titles 1 and 3 alone are stacked with no gap between
        // them.
        if (!t.empty()) lines.push_back(QString::fromStdString(t));
    }
    if (lines.empty()) return;
    QPainter& p = *s.painter;
    p.setPen(s.colour);
    p.setFont(plot_font(s.text_height));
    const QRectF r = axis_rect();
    const double spacing = 1.5 * s.text_height;
    // The last line's baseline is 0.6 text heights above the frame, and each earlier line is 1.5
    // heights higher. With height 36 and two lines, the baselines are top-75.6 and top-21.6.
    double baseline = r.top() - 0.6 * s.text_height - (lines.size() - 1) * spacing;
    for (const QString& line : lines) {
        draw_text(line, QPointF(r.center().x(), baseline), 0, 1);
        baseline += spacing;
    }
}

void endgrf() {
    if (!at_level("endgrf", {2})) return;
    // Only the level changes. The axis limits stay in the state until the next graf or disini.
    state().level = 1;
}

int nxposn(float x) {
    if (!at_level("nxposn", {2})) return 0;
    // Results outside the page are still returned, clamped to ±1e6. A non-number gives 0.
    return plot_position(plot_x(x), "nxposn");
}

int nyposn(float y) {
    if (!at_level("nyposn", {2})) return 0;
    return plot_position(plot_y(y), "nyposn");
}

}  // namespace kit
