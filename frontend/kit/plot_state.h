#pragma once
// Internal state and helpers of the plotting routines (not for callers).
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kit::plot_detail {

// The page in plot units: A4 landscape at 0.1 mm per unit.
inline constexpr double kPageWidth = 2970.0;
inline constexpr double kPageHeight = 2100.0;
// The axis system: lower left corner and lengths, in plot units.
inline constexpr double kAxisLeft = 450.0;
inline constexpr double kAxisBottom = 1800.0;
inline constexpr double kAxisLengthX = 2000.0;
inline constexpr double kAxisLengthY = 1400.0;
// Label digits chosen from the step.
inline constexpr int kAutoDigits = -2;

enum class Device { Screen, Pdf, Tiff, Png };
enum class ColourMode { Auto, Normal, Reverse };

struct Axis {
    double a = 0, e = 1, first = 0, step = 0.2;
};

struct CurveStyle {
    QColor colour;
    int incmrk = 0;
    int marker = 0;
};

struct PlotState {
    // Kept from page to page.
    Device device = Device::Screen;
    ColourMode mode = ColourMode::Auto;
    int xid = 0;
    int level = 0;
    std::string last_file;

    // The open page. `painter` is empty on a page that could not be opened:
    // its calls are accepted and ignored.
    std::unique_ptr<QFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::string file_name;
    bool reverse = false;  // colour mode of this page

    // Per-page settings, reset by disini.
    QColor colour;
    int text_height = 36;
    int name_height = 36;
    QString font_family;
    bool font_bold = false;
    bool font_italic = false;
    std::array<std::string, 4> title_lines;
    std::array<int, 3> digits{kAutoDigits, kAutoDigits, kAutoDigits};  // x, y, z
    std::array<std::string, 3> names;
    int incmrk = 0;
    int marker = 0;
    int legend_lines = 0;
    int legend_width = 0;
    std::string legend_title;
    std::vector<double> shade_levels;  // levels of the page's last conshd

    // The open axis system.
    Axis x, y;
    std::vector<CurveStyle> curves;
};

PlotState& state();

// Console warning "Warning in <routine>: <message>".
void warn(const char* routine, const std::string& message);
// True when the level is one of `allowed`; else warns and returns false.
bool at_level(const char* routine, std::initializer_list<int> allowed);
// True when there is something to draw on (a page that opened).
bool drawing();

std::string trim_text(const std::string& text);     // trailing blanks removed
std::string keyword(const std::string& text);       // trimmed both sides, upper-cased
// Axis letters of `axes` ("X", "XY", "XYZ"...) as indices 0..2; empty on a bad letter.
std::vector<int> axis_letters(const std::string& axes);

QColor foreground();
QColor background();
// Colour of position t in 0..1 of the colour scale: blue, cyan, green, yellow, red.
QColor scale_colour(double t);

// The current font at `height` plot units.
QFont plot_font(int height);
// Draws `text` with its anchor point at `at`; h: -1 left, 0 centre, 1 right
// aligned; v: -1 top, 0 centre, 1 baseline-bottom; rotated by `degrees`
// counter-clockwise about the anchor.
void draw_text(const QString& text, QPointF at, int h, int v, double degrees = 0.0);
double text_width(const QString& text);

// User to plot coordinates of the open axis system (finite for finite input).
double plot_x(double x);
double plot_y(double y);
QRectF axis_rect();

// Label text of `value` with `digits` (-1 integer, else digits after the point).
QString label_text(double value, int digits);
// Digits enough to show `first` + k*`step` exactly (-1 when integers do).
int digits_for(double first, double step);
// Label digits chosen from the labels: exact ones for readable steps, about
// three significant digits of the step (of `first` for step 0) otherwise.
int auto_digits(double first, double step);
// A readable step for a range of `span` with about `target` labels.
double nice_step(double span, int target);

// Draws marker `symbol` (see `marker`) centred at `at`, `size` plot units across.
void draw_marker(QPointF at, int symbol, double size, const QColor& colour);
inline constexpr double kMarkerSize = 35.0;
inline constexpr double kLineWidth = 4.0;

// Cuts the polygon to the rectangle (Sutherland-Hodgman).
QPolygonF clip_polygon(const QPolygonF& polygon, const QRectF& rect);
// Cuts the segment to the rectangle; false when nothing of it is inside.
bool clip_segment(QPointF& p, QPointF& q, const QRectF& rect);

}  // namespace kit::plot_detail
