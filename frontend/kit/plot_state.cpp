/*
 * Keeps the one PlotState that every plotting routine reads and changes, and provides the helpers
 * they share. These cover level checks and warnings, text and keyword handling, page colours and
 * the colour scale, fonts and anchored text, and the mapping from user to plot coordinates. They
 * also choose label digits and steps and clip polygons and segments to a rectangle. Text helpers
 * return early when no page painter exists, so callers may run their layout code on a page that
 * did not open.
 */
#include "frontend/kit/plot_state.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

namespace kit::plot_detail {

PlotState& state() {
    // A function-local static: built on the first call and shared by every routine after that.
    static PlotState s;
    return s;
}

void warn(const char* routine, const std::string& message) {
    std::cerr << "Warning in " << routine << ": " << message << std::endl;
}

bool at_level(const char* routine, std::initializer_list<int> allowed) {
    const int level = state().level;
    if (std::find(allowed.begin(), allowed.end(), level) != allowed.end()) return true;
    std::string levels;
    // For example, allowed {1, 2} gives "1 or 2" in the message.
    for (int l : allowed) levels += (levels.empty() ? "" : " or ") + std::to_string(l);
    warn(routine, "called at level " + std::to_string(level) + ", needs level " + levels +
                      ": Incorrect level (warning 3); nothing done");
    return false;
}

bool drawing() { return state().painter != nullptr; }

std::string trim_text(const std::string& text) {
    // Only spaces are trimmed, not tabs; an all-blank text gives an empty string.
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string keyword(const std::string& text) {
    std::string out;
    // Every space and tab is dropped, inner ones too, so "x y" gives "XY".
    for (char c : text) {
        if (c != ' ' && c != '\t') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::vector<int> axis_letters(const std::string& axes) {
    std::vector<int> out;
    const std::string k = keyword(axes);
    if (k.empty()) return out;
    for (char c : k) {
        if (c < 'X' || c > 'Z') return {};
        // Repeated letters are kept once, in first-seen order: "zxz" gives {2, 0}. Any other
        // letter empties the result, just as empty input does.
        if (std::find(out.begin(), out.end(), c - 'X') == out.end()) out.push_back(c - 'X');
    }
    return out;
}

QColor foreground() { return state().reverse ? QColor(0, 0, 0) : QColor(255, 255, 255); }
QColor background() { return state().reverse ? QColor(255, 255, 255) : QColor(0, 0, 0); }

QColor scale_colour(double t) {
    if (!std::isfinite(t)) t = 0.0;
    // Non-finite positions count as 0, and t 0, 0.5 and 1 give hues 240 (blue), 120 (green) and 0
    // (red).
    t = std::clamp(t, 0.0, 1.0);
    // Hue from 240 degrees (blue) down to 0 (red), full saturation and value.
    return QColor::fromHsvF(static_cast<float>((240.0 - 240.0 * t) / 360.0), 1.0f, 1.0f);
}

QFont plot_font(int height) {
    const PlotState& s = state();
    QFont font(s.font_family.isEmpty() ? QStringLiteral("Sans Serif") : s.font_family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, height));
    font.setBold(s.font_bold);
    font.setItalic(s.font_italic);
    return font;
}

double text_width(const QString& text) {
    // Without a page every width is 0, so layouts computed then collapse.
    if (!drawing()) return 0.0;
    const QPainter& p = *state().painter;
    return QFontMetricsF(p.font(), p.device()).horizontalAdvance(text);
}

void draw_text(const QString& text, QPointF at, int h, int v, double degrees) {
    if (!drawing() || text.isEmpty()) return;
    QPainter& p = *state().painter;
    const QFontMetricsF m(p.font(), p.device());
    const double w = m.horizontalAdvance(text);
    // h 0 shifts the text left by half its width and h 1 by the whole width, so the anchor ends up
    // at the centre or right end.
    double dx = h < 0 ? 0.0 : (h == 0 ? -w / 2 : -w);
    // Baseline offset: top-aligned text starts one ascent down; centred text
    // puts the middle of the capital height on the anchor.
    double dy = v < 0 ? m.ascent() : (v == 0 ? m.capHeight() / 2 : 0.0);
    p.save();
    p.translate(at);
    // The angle is negated because Qt rotates clockwise on a y-down device, while `degrees` is
    // counter-clockwise.
    if (degrees != 0.0) p.rotate(-degrees);
    p.drawText(QPointF(dx, dy), text);
    p.restore();
}

QRectF axis_rect() {
    // The axes span x 450 to 2450 and y 400 to 1800.
    return QRectF(kAxisLeft, kAxisBottom - kAxisLengthY, kAxisLengthX, kAxisLengthY);
}

double plot_x(double x) {
    const Axis& a = state().x;
    return kAxisLeft + (x - a.a) / (a.e - a.a) * kAxisLengthX;
}

double plot_y(double y) {
    const Axis& a = state().y;
    // The y axis is flipped: a.a maps to the bottom (1800) and a.e to the top (400).
    return kAxisBottom - (y - a.a) / (a.e - a.a) * kAxisLengthY;
}

QString label_text(double value, int digits) {
    if (!std::isfinite(value)) return QStringLiteral("?");
    if (digits < 0) {
        double r = std::round(value);
        if (r == 0.0) r = 0.0;  // no "-0"
        return QString::number(r, 'f', 0);
    }
    digits = std::min(digits, 15);
    const double scale = std::pow(10.0, digits);
    // A value that rounds to zero prints without a sign: -0.004 at 2 digits gives "0.00".
    if (std::round(value * scale) == 0.0) value = 0.0;
    QString text = QString::number(value, 'f', digits);
    // With 0 digits a trailing point is kept, so 3 prints as "3." and differs from the integer
    // form (-1).
    if (digits == 0) text += QLatin1Char('.');
    return text;
}

int digits_for(double first, double step) {
    // A label counts as whole at d digits when it is within a thousandth of
    // the step of a multiple of 10^-d.
    const double unit = step != 0.0 ? std::abs(step) : std::abs(first);
    // For example, first 0.5 and step 0.25: at d=1, 2.5 is not whole; at d=2, 25 and 50 are, so
    // the result is 2. First 2 and step 1 give -1 at d=0.
    for (int d = 0; d <= 15; ++d) {
        const double scale = std::pow(10.0, d);
        const double tolerance = unit > 0.0 ? 1e-3 * unit * scale : 1e-9;
        auto whole = [&](double v) {
            const double s = v * scale;
            return std::abs(s - std::round(s)) <= tolerance;
        };
        if (whole(step) && whole(first)) return d == 0 ? -1 : d;
    }
    return 15;
}

int auto_digits(double first, double step) {
    const double scale = step != 0.0 ? std::abs(step) : std::abs(first);
    int significant = 6;
    if (std::isfinite(scale) && scale > 0.0) {
        // The step's leading digit plus two more: step 0.25 gives 2 - (-1) = 3, and step 100 gives
        // 0, which becomes -1 (integer labels).
        significant = std::clamp(2 - static_cast<int>(std::floor(std::log10(scale))), -1, 15);
        if (significant == 0) significant = -1;
    }
    return std::min(digits_for(first, step), significant);
}

// For example, span 7 and target 5 give raw 1.4 and magnitude 1; 1 is too small, so 2 is returned.
// A zero or non-finite span gives 1.
double nice_step(double span, int target) {
    span = std::abs(span);
    if (!std::isfinite(span) || span <= 0.0) return 1.0;
    const double raw = span / std::max(1, target);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
        // The tolerance makes a raw step equal to a candidate pick that candidate despite
        // rounding.
        if (m * magnitude >= raw * (1.0 - 1e-6)) return m * magnitude;
    }
    return 10.0 * magnitude;
}

QPolygonF clip_polygon(const QPolygonF& polygon, const QRectF& rect) {
    QPolygonF current = polygon;
    // One pass per rectangle edge: keep the part on the inner side.
    for (int edge = 0; edge < 4 && !current.isEmpty(); ++edge) {
        auto inside = [&](const QPointF& p) {
            switch (edge) {
                case 0: return p.x() >= rect.left();
                case 1: return p.x() <= rect.right();
                case 2: return p.y() >= rect.top();
                default: return p.y() <= rect.bottom();
            }
        };
        auto cross = [&](const QPointF& p, const QPointF& q) {
            double t;
            switch (edge) {
                case 0: t = (rect.left() - p.x()) / (q.x() - p.x()); break;
                case 1: t = (rect.right() - p.x()) / (q.x() - p.x()); break;
                case 2: t = (rect.top() - p.y()) / (q.y() - p.y()); break;
                default: t = (rect.bottom() - p.y()) / (q.y() - p.y()); break;
            }
            // Called only when p and q lie on opposite sides, so the divisor is never zero.
            return p + (q - p) * t;
        };
        QPolygonF next;
        for (int i = 0; i < current.size(); ++i) {
            const QPointF& p = current[i];
            const QPointF& q = current[(i + 1) % current.size()];
            const bool pin = inside(p), qin = inside(q);
            if (pin) next << p;
            if (pin != qin) next << cross(p, q);
        }
        current = next;
    }
    return current;
}

bool clip_segment(QPointF& p, QPointF& q, const QRectF& rect) {
    // Liang-Barsky.
    double t0 = 0.0, t1 = 1.0;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    const double pk[4] = {-dx, dx, -dy, dy};
    const double qk[4] = {p.x() - rect.left(), rect.right() - p.x(), p.y() - rect.top(),
                          rect.bottom() - p.y()};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge is rejected when it lies outside it.
        if (pk[i] == 0.0) {
            if (qk[i] < 0.0) return false;
            continue;
        }
        const double r = qk[i] / pk[i];
        // A negative pk marks where the line enters through this edge, which raises t0; a positive
        // pk marks an exit, which lowers t1.
        if (pk[i] < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    // The start is copied because p is overwritten before q is computed from it.
    const QPointF start = p;
    const QPointF d(dx, dy);
    p = start + d * t0;
    q = start + d * t1;
    return true;
}

}  // namespace kit::plot_detail
