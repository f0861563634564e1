// Shaded maps invent no direction: the map of a radially symmetric field is
// mirror-symmetric left-right, top-bottom and about the diagonal.
#include <algorithm>
#include <cmath>

#include <QColor>
#include <QImage>

#include "tests/frontend/plot/plot_test_support.h"

namespace {

using plot_test::ScratchDir;

class ShadeSymmetry : public ScratchDir {};

// The grid: N x N nodes at 0, 1, ..., N - 1 along x and y.
constexpr int N = 25;
constexpr double SPAN = N - 1;

// A PNG page: half a plot unit per pixel; the axis system spans plot x
// 450..2450 and y 400..1800.
constexpr double AXIS_LEFT = 225.0, AXIS_TOP = 200.0, AXIS_WIDTH = 1000.0, AXIS_HEIGHT = 700.0;

// Shades a field that depends only on the distance from the grid's centre,
// with the 15 levels the map of the front end takes (a sixteenth of the
// range apart, from the smallest value on) and its colour bar.
void draw_radial_map() {
    std::vector<float> x(N), y(N), val(N * N), zlv(15);
    for (int i = 0; i < N; ++i) x[i] = y[i] = static_cast<float>(i);
    float vmin = 1e30f, vmax = -1e30f;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            const double dx = i - 0.5 * SPAN, dy = j - 0.5 * SPAN;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Computed from the squared distance, which mirrored nodes share
            // exactly.
            const float v = static_cast<float>(std::cos(r / 2.2) * std::exp(-r / 12.0));
            val[i + j * N] = v;
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
    const float step = (vmax - vmin) * (1.0f / 16.0f);
    zlv[0] = vmin + step;
    for (int k = 1; k < 15; ++k) zlv[k] = zlv[k - 1] + step;
    kit::metafl("PNG");
    kit::disini();
    kit::erase();
    kit::graf(0.0f, static_cast<float>(SPAN), 0.0f, 4.0f, 0.0f, static_cast<float>(SPAN), 0.0f, 4.0f);
    kit::conshd(x.data(), N, y.data(), N, val.data(), zlv.data(), 15);
    kit::zaxis(zlv[0], zlv[14], zlv[0], step, 800, "", 0, 0, kit::nxposn(1.05f * static_cast<float>(SPAN)),
               kit::nyposn(0.0f));
    kit::endgrf();
    ASSERT_TRUE(kit::disfin());
}

// Pixel of the user point (u, v).
QPoint pixel_of(double u, double v) {
    return QPoint(static_cast<int>(std::floor(AXIS_LEFT + u / SPAN * AXIS_WIDTH)),
                  static_cast<int>(std::floor(AXIS_TOP + (1.0 - v / SPAN) * AXIS_HEIGHT)));
}

// True when the colour of `at` is found within one pixel of `near`: bands
// meet without smoothing, so a border may fall one pixel either way.
bool matches(const QImage& page, QPoint at, QPoint near) {
    const QRgb want = page.pixel(at);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (page.pixel(near + QPoint(dx, dy)) == want) return true;
    return false;
}

struct Mirror {
    const char* name;
    double (*u)(double, double);
    double (*v)(double, double);
};

}  // namespace

TEST_F(ShadeSymmetry, RadialFieldGivesASymmetricMap) {
    draw_radial_map();
    const QImage page(QStringLiteral("dislin.png"));
    ASSERT_EQ(page.size(), QSize(1485, 1050));
    const Mirror mirrors[] = {
        {"left-right", [](double u, double) { return SPAN - u; }, [](double, double v) { return v; }},
        {"top-bottom", [](double u, double) { return u; }, [](double, double v) { return SPAN - v; }},
        {"diagonal", [](double, double v) { return v; }, [](double u, double) { return u; }},
        {"other diagonal", [](double, double v) { return SPAN - v; }, [](double u, double) { return SPAN - u; }},
    };
    // Sample points inside the map, away from its frame.
    constexpr int SAMPLES = 400;
    int colours_seen = 0;
    {
        std::vector<QRgb> seen;
        for (int a = 0; a < SAMPLES; ++a) {
            const QRgb c = page.pixel(pixel_of(0.5 + a * (SPAN - 1.0) / (SAMPLES - 1), 0.5 * SPAN));
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
        colours_seen = static_cast<int>(seen.size());
    }
    EXPECT_GE(colours_seen, 10);  // the field crosses most bands
    for (const Mirror& m : mirrors) {
        int differ = 0, total = 0;
        for (int a = 0; a < SAMPLES; ++a)
            for (int b = 0; b < SAMPLES; ++b) {
                const double u = 0.5 + a * (SPAN - 1.0) / (SAMPLES - 1);
                const double v = 0.5 + b * (SPAN - 1.0) / (SAMPLES - 1);
                ++total;
                if (!matches(page, pixel_of(u, v), pixel_of(m.u(u, v), m.v(u, v)))) ++differ;
            }
        EXPECT_EQ(differ, 0) << m.name << ": " << differ << " of " << total << " points differ from their mirror";
    }
}
