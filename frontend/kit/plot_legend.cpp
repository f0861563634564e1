// The legend: legini, legtit, leglin, legend.
#include <algorithm>

#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

// Sets up a legend of nlin lines of nmaxln characters after checking the level (1 or 2) and the 1
// to 1000 limits. It stores the size in the shared state and blanks the caller's buffer. leglin
// and legend later accept only a buffer whose length still matches that size.
void legini(std::string& buffer, int nlin, int nmaxln) {
    if (!at_level("legini", {1, 2})) return;
    if (nlin < 1 || nmaxln < 1 || nlin > 1000 || nmaxln > 1000) {
        warn("legini", "legend of " + std::to_string(nlin) + " lines of " +
                           std::to_string(nmaxln) + " characters is not possible; nothing done");
        return;
    }
    PlotState& s = state();
    s.legend_lines = nlin;
    s.legend_width = nmaxln;
    // The buffer is one flat string: line k (from 1) takes characters (k-1)*nmaxln up to
    // k*nmaxln-1. For example, 3 lines of 20 give 60 blanks.
    buffer.assign(static_cast<std::size_t>(nlin) * static_cast<std::size_t>(nmaxln), ' ');
}

void legtit(const std::string& title) {
    if (!at_level("legtit", {1, 2})) return;
    // With trailing blanks removed, an all-blank title becomes empty, and legend then draws no
    // title row.
    state().legend_title = trim_text(title);
}

namespace {

// The buffer belongs to the legend that legini opened.
bool legend_buffer_ok(const char* routine, const std::string& buffer) {
    const PlotState& s = state();
    if (s.legend_lines < 1) {
        warn(routine, "no legend opened (legini); nothing done");
        return false;
    }
    // Only the length is compared, so any string of nlin*nmaxln characters passes.
    if (buffer.size() !=
        static_cast<std::size_t>(s.legend_lines) * static_cast<std::size_t>(s.legend_width)) {
        warn(routine, "the legend buffer was not set up by legini; nothing done");
        return false;
    }
    return true;
}

}  // namespace

void leglin(std::string& buffer, const std::string& text, int ilin) {
    if (!at_level("leglin", {1, 2}) || !legend_buffer_ok("leglin", buffer)) return;
    const PlotState& s = state();
    if (ilin < 1 || ilin > s.legend_lines) {
        warn("leglin", "legend line " + std::to_string(ilin) + " is not 1 to " +
                           std::to_string(s.legend_lines) + "; nothing done");
        return;
    }
    // The text is cut or padded to exactly the line width so that the replace keeps the buffer's
    // length. With width 4, "abcdef" becomes "abcd" and "ab" becomes "ab  ".
    std::string line = trim_text(text).substr(0, static_cast<std::size_t>(s.legend_width));
    line.resize(static_cast<std::size_t>(s.legend_width), ' ');
    buffer.replace(static_cast<std::size_t>(ilin - 1) * static_cast<std::size_t>(s.legend_width),
                   static_cast<std::size_t>(s.legend_width), line);
}

// Draws only at level 2. Positions 1 to 4 place the box in a corner of the page, and 5 to 8 in a
// corner of the axis system, each inset by 40 units.
void legend(const std::string& buffer, int nopt) {
    if (!at_level("legend", {2}) || !legend_buffer_ok("legend", buffer)) return;
    if (nopt < 1 || nopt > 8) {
        warn("legend", "position " + std::to_string(nopt) + " is not 1 to 8; nothing done");
        return;
    }
    // Invalid calls are warned about even when no page is open; only then does a missing painter
    // end the call silently.
    if (!drawing()) return;
    PlotState& s = state();
    QPainter& p = *s.painter;
    const std::size_t width = static_cast<std::size_t>(s.legend_width);
    std::vector<QString> lines;
    for (int i = 0; i < s.legend_lines; ++i) {
        lines.push_back(QString::fromStdString(trim_text(buffer.substr(i * width, width))));
    }
    const QString title = QString::fromStdString(s.legend_title);

    // Layout: a sample (line or marker) of 120 units, then the text.
    const double h = s.text_height;
    const double pad = 0.6 * h, sample = 120.0, spacing = 1.5 * h;
    p.setFont(plot_font(s.text_height));
    double textw = text_width(title);
    for (const QString& l : lines) textw = std::max(textw, sample + pad + text_width(l));
    const int rows = static_cast<int>(lines.size()) + (title.isEmpty() ? 0 : 1);
    // The height is rows times spacing plus padding, less the gap after the last row. With h 36,
    // pad is 21.6 and spacing 54, so 3 lines without a title give 162 + 43.2 - 18 = 187.2.
    const double bw = textw + 2 * pad, bh = rows * spacing + 2 * pad - (spacing - h);

    const QRectF page(0, 0, kPageWidth, kPageHeight);
    const QRectF area = nopt <= 4 ? page.adjusted(40, 40, -40, -40) : axis_rect().adjusted(40, 40, -40, -40);
    // For example, nopt 2 and 6 both give corner 1, lower right.
    const int corner = (nopt - 1) % 4;  // lower left, lower right, upper right, upper left
    const double left = (corner == 0 || corner == 3) ? area.left() : area.right() - bw;
    // Plot y grows downwards, so area.top() is the upper edge.
    const double top = (corner == 2 || corner == 3) ? area.top() : area.bottom() - bh;
    const QRectF box(left, top, bw, bh);

    p.setPen(QPen(s.colour, 3.0));
    p.setBrush(background());
    p.drawRect(box);
    double y = box.top() + pad;
    if (!title.isEmpty()) {
        p.setPen(s.colour);
        draw_text(title, QPointF(box.center().x(), y), 0, -1);
        y += spacing;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double mid = y + 0.5 * h;
        const double x0 = box.left() + pad;
        // Line i shows the style of curve i; lines beyond the stored curves get text only.
        if (i < s.curves.size()) {
            const CurveStyle& c = s.curves[i];
            // incmrk 0 draws the line only, negative draws the marker only, and positive draws
            // both.
            if (c.incmrk >= 0) {
                QPen pen(c.colour, kLineWidth);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                p.drawLine(QPointF(x0, mid), QPointF(x0 + sample, mid));
            }
            if (c.incmrk != 0) draw_marker(QPointF(x0 + sample / 2, mid), c.marker, kMarkerSize, c.colour);
        }
        p.setPen(s.colour);
        // The text is left aligned and vertically centred on the sample's midline.
        draw_text(lines[i], QPointF(x0 + sample + pad, mid), -1, 0);
        y += spacing;
    }
}

}  // namespace kit
