// Shaded contour maps and the colour bar: conshd, zaxis.
#include <algorithm>
#include <cmath>

#include <QPainterPath>

#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

namespace {

constexpr double kBarWidth = 85.0;
constexpr int kMaxBarLabels = 200;

// Band of a value: 0 below the first level, k for level k-1 <= v < level k,
// n from the last level up.
std::size_t band_of(const std::vector<double>& levels, double v) {
    return static_cast<std::size_t>(std::upper_bound(levels.begin(), levels.end(), v) -
                                    levels.begin());
}

QColor band_colour(const std::vector<double>& levels, std::size_t band) {
    return scale_colour(static_cast<double>(band) / static_cast<double>(levels.size()));
}

struct Node {
    double x, y, z;
};

// Keeps the part of a polygon where z >= bound (keep_above) or z <= bound.
std::vector<Node> cut(const std::vector<Node>& poly, double bound, bool keep_above) {
    std::vector<Node> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Node& p = poly[i];
        const Node& q = poly[(i + 1) % poly.size()];
        const bool pin = keep_above ? p.z >= bound : p.z <= bound;
        const bool qin = keep_above ? q.z >= bound : q.z <= bound;
        if (pin) out.push_back(p);
        if (pin != qin) {
            const double t = (bound - p.z) / (q.z - p.z);
            out.push_back(Node{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), bound});
        }
    }
    return out;
}

// The fills of one band, gathered over a row of cells and painted at once:
// fewer colour changes, and on a PDF page one path per band and row.
class BandBatch {
public:
    explicit BandBatch(const std::vector<double>& levels)
        : levels_(levels), paths_(levels.size() + 1) {
        for (QPainterPath& path : paths_) path.setFillRule(Qt::WindingFill);
    }

    void add(const std::vector<Node>& poly, std::size_t band) {
        if (poly.size() < 3) return;
        QPolygonF plot;
        plot.reserve(static_cast<qsizetype>(poly.size()));
        for (const Node& n : poly) plot << QPointF(plot_x(n.x), plot_y(n.y));
        const QRectF rect = axis_rect();
        if (!rect.contains(plot.boundingRect())) plot = clip_polygon(plot, rect);
        if (plot.size() < 3) return;
        paths_[band].addPolygon(plot);
        paths_[band].closeSubpath();
    }

    void paint(QPainter& p) {
        for (std::size_t band = 0; band < paths_.size(); ++band) {
            if (paths_[band].isEmpty()) continue;
            const QColor colour = band_colour(levels_, band);
            // On a PDF page a hairline of the band's own colour closes the
            // seams that viewers show between neighbouring fills.
            if (state().pdf) p.setPen(QPen(colour, 1.0));
            else p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(paths_[band]);
            paths_[band] = QPainterPath();
            paths_[band].setFillRule(Qt::WindingFill);
        }
    }

private:
    const std::vector<double>& levels_;
    std::vector<QPainterPath> paths_;
};

// Shades one triangle band by band.
void shade_triangle(BandBatch& batch, const std::vector<double>& levels, const Node& a,
                    const Node& b, const Node& c) {
    const double zmin = std::min({a.z, b.z, c.z}), zmax = std::max({a.z, b.z, c.z});
    const std::size_t first = band_of(levels, zmin), last = band_of(levels, zmax);
    const std::vector<Node> triangle{a, b, c};
    if (first == last) {
        batch.add(triangle, first);
        return;
    }
    for (std::size_t band = first; band <= last; ++band) {
        std::vector<Node> part = triangle;
        if (band > 0) part = cut(part, levels[band - 1], true);
        if (band < levels.size()) part = cut(part, levels[band], false);
        batch.add(part, band);
    }
}

bool usable(const Node& n) { return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z); }

// Shades the cell of the corners a, b, c, d (counter-clockwise) as four
// triangles that meet in the cell's centre, where the value is the mean of
// the corners (the bilinear surface's value there). Splitting the cell along
// one of its diagonals instead would favour that diagonal's direction and
// draw streaks along it that are not in the data. The sums pair opposite
// corners, so that mirrored cells give the same centre value to the last bit.
// A cell with a hole at one corner keeps the triangle of its other three.
void shade_cell(BandBatch& batch, const std::vector<double>& levels, const Node& a, const Node& b,
                const Node& c, const Node& d) {
    const bool ua = usable(a), ub = usable(b), uc = usable(c), ud = usable(d);
    if (!(ua && ub && uc && ud)) {
        if (ua && ub && uc) shade_triangle(batch, levels, a, b, c);
        else if (ua && uc && ud) shade_triangle(batch, levels, a, c, d);
        else if (ua && ub && ud) shade_triangle(batch, levels, a, b, d);
        else if (ub && uc && ud) shade_triangle(batch, levels, b, c, d);
        return;
    }
    const Node m{0.25 * ((a.x + c.x) + (b.x + d.x)), 0.25 * ((a.y + c.y) + (b.y + d.y)),
                 0.25 * ((a.z + c.z) + (b.z + d.z))};
    shade_triangle(batch, levels, a, b, m);
    shade_triangle(batch, levels, b, c, m);
    shade_triangle(batch, levels, c, d, m);
    shade_triangle(batch, levels, d, a, m);
}

// Cell edges around nodes: midpoints between neighbours, half a spacing past
// the ends; a single node spans the whole axis.
std::vector<double> cell_edges(const std::vector<double>& nodes, double axis_a, double axis_e) {
    const std::size_t n = nodes.size();
    if (n == 1) return {axis_a, axis_e};
    std::vector<double> edges(n + 1);
    for (std::size_t i = 1; i < n; ++i) edges[i] = 0.5 * (nodes[i - 1] + nodes[i]);
    edges[0] = nodes[0] - 0.5 * (nodes[1] - nodes[0]);
    edges[n] = nodes[n - 1] + 0.5 * (nodes[n - 1] - nodes[n - 2]);
    return edges;
}

template <typename T>
void shade(const T* x, int nx, const T* y, int ny, const T* z, const T* zlev, int nlev) {
    if (!at_level("conshd", {2})) return;
    if (nx < 1 || ny < 1 || nlev < 1) {
        warn("conshd", "grid of " + std::to_string(nx) + " x " + std::to_string(ny) + " with " +
                           std::to_string(nlev) + " levels cannot be shaded; nothing done");
        return;
    }
    if (x == nullptr || y == nullptr || z == nullptr || zlev == nullptr) {
        warn("conshd", "no grid or levels given; nothing done");
        return;
    }
    std::vector<double> levels;
    for (int k = 0; k < nlev; ++k) {
        if (std::isfinite(zlev[k])) levels.push_back(zlev[k]);
    }
    if (levels.empty()) {
        warn("conshd", "no level is a number; nothing done");
        return;
    }
    if (static_cast<int>(levels.size()) != nlev) warn("conshd", "levels that are not numbers left out");
    if (!std::is_sorted(levels.begin(), levels.end())) {
        warn("conshd", "levels are not in increasing order; sorted");
        std::sort(levels.begin(), levels.end());
    }
    PlotState& s = state();
    s.shade_levels = levels;
    if (!drawing()) return;

    const std::vector<double> xs(x, x + nx), ys(y, y + ny);
    auto at = [&](int i, int j) {
        return Node{xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)],
                    static_cast<double>(z[static_cast<std::size_t>(i) +
                                          static_cast<std::size_t>(j) * static_cast<std::size_t>(nx)])};
    };

    QPainter& p = *s.painter;
    p.save();
    // Bands meet edge to edge; smoothing their borders would leave seams.
    p.setRenderHint(QPainter::Antialiasing, false);
    BandBatch batch(levels);
    if (nx >= 2 && ny >= 2) {
        // Band of every node (-1 for a hole), so that a run of cells lying
        // wholly in one band is filled as one rectangle.
        const std::size_t unx = static_cast<std::size_t>(nx), uny = static_cast<std::size_t>(ny);
        std::vector<long> node_band(unx * uny);
        for (std::size_t j = 0; j < uny; ++j) {
            for (std::size_t i = 0; i < unx; ++i) {
                const Node n = at(static_cast<int>(i), static_cast<int>(j));
                node_band[i + j * unx] = usable(n) ? static_cast<long>(band_of(levels, n.z)) : -1;
            }
        }
        auto uniform = [&](std::size_t i, std::size_t j) {
            const long b = node_band[i + j * unx];
            return b >= 0 && node_band[i + 1 + j * unx] == b && node_band[i + (j + 1) * unx] == b &&
                   node_band[i + 1 + (j + 1) * unx] == b;
        };
        for (std::size_t j = 0; j + 1 < uny; ++j) {
            std::size_t i = 0;
            while (i + 1 < unx) {
                if (uniform(i, j)) {
                    const long b = node_band[i + j * unx];
                    std::size_t end = i + 1;
                    while (end + 1 < unx && uniform(end, j) && node_band[end + j * unx] == b) ++end;
                    const std::vector<Node> run{{xs[i], ys[j], 0.0}, {xs[end], ys[j], 0.0},
                                                {xs[end], ys[j + 1], 0.0}, {xs[i], ys[j + 1], 0.0}};
                    batch.add(run, static_cast<std::size_t>(b));
                    i = end;
                    continue;
                }
                const int ii = static_cast<int>(i), jj = static_cast<int>(j);
                const Node a = at(ii, jj), b = at(ii + 1, jj), c = at(ii + 1, jj + 1), d = at(ii, jj + 1);
                shade_cell(batch, levels, a, b, c, d);
                ++i;
            }
            batch.paint(p);
        }
    } else {
        // A grid one node wide has no cells to interpolate in: each node
        // shades the cell around it.
        const std::vector<double> ex = cell_edges(xs, s.x.a, s.x.e);
        const std::vector<double> ey = cell_edges(ys, s.y.a, s.y.e);
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const Node n = at(i, j);
                const std::size_t ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
                if (!std::isfinite(n.z) || !std::isfinite(ex[ui]) || !std::isfinite(ex[ui + 1]) ||
                    !std::isfinite(ey[uj]) || !std::isfinite(ey[uj + 1])) {
                    continue;
                }
                const std::vector<Node> cell{{ex[ui], ey[uj], n.z}, {ex[ui + 1], ey[uj], n.z},
                                             {ex[ui + 1], ey[uj + 1], n.z}, {ex[ui], ey[uj + 1], n.z}};
                batch.add(cell, band_of(levels, n.z));
            }
        }
        batch.paint(p);
    }
    p.restore();
}

}  // namespace

void conshd(const float* x, int nx, const float* y, int ny, const float* z, const float* zlev,
            int nlev) {
    shade(x, nx, y, ny, z, zlev, nlev);
}

void conshd(const double* x, int nx, const double* y, int ny, const double* z,
            const double* zlev, int nlev) {
    shade(x, nx, y, ny, z, zlev, nlev);
}

void zaxis(float a, float b, float first, float step, int nl, const std::string& name, int it,
           int ndir, int nx, int ny) {
    if (!at_level("zaxis", {1, 2})) return;
    if (!std::isfinite(a) || !std::isfinite(b) || nl <= 0 || (it != 0 && it != 1) ||
        (ndir != 0 && ndir != 1)) {
        warn("zaxis", "limits that are not numbers, a length that is not positive or an unknown "
                      "label side or direction; nothing done");
        return;
    }
    if (!drawing()) return;
    PlotState& s = state();
    QPainter& p = *s.painter;
    const bool vertical = ndir == 0;
    const double length = std::min(nl, 100000);
    const QRectF bar = vertical ? QRectF(nx, ny - length, kBarWidth, length)
                                : QRectF(nx, ny - kBarWidth, length, kBarWidth);
    const double lo = std::min(a, b), hi = std::max(a, b);
    // Position of a value along the bar, from its start (a) to its end (b).
    auto along = [&](double v) { return a == b ? 0.5 : (v - a) / (static_cast<double>(b) - a); };
    auto colour_of = [&](double v) {
        if (!s.shade_levels.empty()) return band_colour(s.shade_levels, band_of(s.shade_levels, v));
        return scale_colour(a == b ? 0.5 : (v - lo) / (hi - lo));
    };
    auto strip = [&](double t0, double t1) {
        return vertical ? QRectF(bar.left(), bar.bottom() - t1 * length, kBarWidth, (t1 - t0) * length)
                        : QRectF(bar.left() + t0 * length, bar.top(), (t1 - t0) * length, kBarWidth);
    };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (a == b) {
        p.fillRect(bar, colour_of(a));
    } else {
        std::vector<double> cuts{lo, hi};
        if (!s.shade_levels.empty()) {
            for (double l : s.shade_levels) {
                if (l > lo && l < hi) cuts.push_back(l);
            }
        } else {
            for (int k = 1; k < 256; ++k) cuts.push_back(lo + (hi - lo) * k / 256.0);
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            double t0 = along(cuts[k]), t1 = along(cuts[k + 1]);
            if (t0 > t1) std::swap(t0, t1);
            p.fillRect(strip(t0, t1), colour_of(0.5 * (cuts[k] + cuts[k + 1])));
        }
    }
    p.restore();
    p.setPen(QPen(s.colour, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar);

    // Labels from `first` every `step` inside the bar's range.
    std::vector<double> labels;
    const double tolerance = 1e-6 * std::max(std::abs(static_cast<double>(step)), hi - lo);
    if (!std::isfinite(step) || step == 0.0f || a == b) {
        if (std::isfinite(first) && first >= lo - tolerance && first <= hi + tolerance) {
            labels.push_back(first);
        }
    } else {
        double st = std::abs(static_cast<double>(step));
        if ((hi - lo) / st > kMaxBarLabels) {
            warn("zaxis", "label step " + std::to_string(step) + " gives too many labels; a readable step is used");
            st = nice_step(hi - lo, 5);
        }
        const double f = std::isfinite(first) ? first : lo;
        const double kmin = std::ceil((lo - f) / st - 1e-6), kmax = std::floor((hi - f) / st + 1e-6);
        if (std::isfinite(kmin) && std::isfinite(kmax) && kmax - kmin <= kMaxBarLabels) {
            for (double k = kmin; k <= kmax; k += 1.0) labels.push_back(f + k * st);
        }
    }
    const int digits = s.digits[2] == kAutoDigits
                           ? auto_digits(labels.empty() ? first : labels.front(), a == b ? 0.0 : step)
                           : s.digits[2];
    p.setFont(plot_font(s.text_height));
    const double tick = 20.0, gap = 15.0;
    double widest = 0.0;
    for (double v : labels) {
        const double t = along(v);
        const QString text = label_text(v, digits);
        widest = std::max(widest, text_width(text));
        if (vertical) {
            const double py = bar.bottom() - t * length;
            const double edge = it == 0 ? bar.right() : bar.left();
            const double dir = it == 0 ? 1.0 : -1.0;
            p.drawLine(QPointF(edge, py), QPointF(edge + dir * tick, py));
            draw_text(text, QPointF(edge + dir * (tick + gap), py), it == 0 ? -1 : 1, 0);
        } else {
            const double px = bar.left() + t * length;
            const double edge = it == 0 ? bar.bottom() : bar.top();
            const double dir = it == 0 ? 1.0 : -1.0;
            p.drawLine(QPointF(px, edge), QPointF(px, edge + dir * tick));
            draw_text(text, QPointF(px, edge + dir * (tick + gap)), 0, it == 0 ? -1 : 1);
        }
    }
    const QString label = QString::fromStdString(trim_text(name));
    if (!label.isEmpty()) {
        p.setFont(plot_font(s.name_height));
        if (vertical) {
            const double off = tick + 2 * gap + widest + 0.3 * s.name_height;
            const double x = it == 0 ? bar.right() + off + s.name_height : bar.left() - off;
            draw_text(label, QPointF(x, bar.center().y()), 0, 1, 90.0);
        } else {
            const double off = tick + 2 * gap + 1.3 * s.text_height;
            const double y = it == 0 ? bar.bottom() + off : bar.top() - off;
            draw_text(label, QPointF(bar.center().x(), y), 0, it == 0 ? -1 : 1);
        }
    }
}

}  // namespace kit
