#pragma once
// The plotting half of the kit: pages with one axis system, curves with
// markers and a legend, shaded contour maps with a colour bar, and figure
// files (PDF, TIFF, PNG) or a screen plot in a draw widget.
//
// Every routine draws through one path (QPainter on a page of 2970 x 2100
// plot units, origin top left, y downwards), whatever the output device.
// A running QGuiApplication (or QApplication) is needed for drawing.
//
// Levels: 0 before `disini` and after `disfin`, 1 while a page is open, 2
// inside an axis system (`graf` to `endgrf`). A routine called at a level it
// does not belong to prints a console warning and does nothing. So does a
// routine given a keyword it does not know or a value it cannot use; the
// routines that return values then return neutral ones.
//
// Argument conventions: texts lose their trailing blanks; keywords are
// upper-cased (so "cons" and "CONS" are the same). Numbers follow the front
// end's single precision.
#include <filesystem>
#include <optional>
#include <string>

namespace kit {

// ---- Level 0: output device, screen mode, draw widget ----------------------

// Output device of the next page: "CONS" (or "XWIN") the draw widget named by
// `setxid`, "PDF", "TIFF", "PNG" a figure file in the working directory.
// Stays in force until changed. Level 0.
void metafl(const std::string& device);

// Colour mode, in force until changed. "NORMAL": black background and white
// foreground; "REVERS" (or "REVERSE"): white background and black foreground,
// the colours "WHITE" and "BLACK" then swapping places so that a plot made
// for the dark screen reads the same on a white page; "AUTO" (the start):
// normal on the screen, reversed in files. Level 0.
void scrmod(const std::string& mode);

// Names the draw widget that screen plots go to: `type` "WIDGET" with the id
// the widget half gave it; "NONE" (or an id <= 0) forgets it. Level 0.
// A screen plot renders into a QImage of draw_surface().size(id) and hands
// it over with draw_surface().show(id, image) (frontend/kit/draw_surface.h).
void setxid(int id, const std::string& type);

// Opens a page (level 0 -> 1). A figure file is named "dislin.<ext>" (ext
// pdf, tif, png) in the working directory, or, when that exists, the first
// free numbered name (see next_figure_file); past 9999 versions the kit
// reports "Too many file versions" and writes no file. A page that cannot be
// opened (no free name, a file that cannot be created, no draw widget) is
// warned about once; its drawing calls are then accepted and ignored, and
// `disfin` returns false. Resets the per-page settings: text heights, font,
// colour (foreground), lines-only curves (`incmrk` 0), marker 0, the title
// lines, the axis names and label digits, the legend.
void disini();

// Clears the page to the background colour. Levels 1, 2.
void erase();

// Ends the page (level 1 or 2 -> 0): an open axis system is closed, the
// screen image is handed to the draw widget or the file is written and
// closed. Returns true when the page was shown or written; false when it was
// not (the reason went to the console, and a file that was begun is removed).
bool disfin();

// The current level (0, 1, 2).
int getlev();

// The file that the last page went to ("" for a screen page or a page that
// was not written).
std::string plot_file();

// The figure-file naming rule, for the working directory or `dir`: "dislin."
// + `ext` when that file does not exist, else the first free name of
// "dislin_1", ..., "dislin_9", "disli_10", ..., "disl_100", ..., "dis_1000",
// ..., "dis_9999" (the base cut so that base, "_" and number have at most 8
// characters) followed by "." + `ext`. No value when all 10,000 are taken.
std::optional<std::string> next_figure_file(const std::filesystem::path& dir,
                                            const std::string& ext);

// ---- Text settings (levels 1, 2) -------------------------------------------

void hwfont();                          // the kit's standard sans-serif font
void winfnt(const std::string& font);   // a font by name, e.g. "Arial Bold"
void height(int n);                     // text height in plot units (labels, legend, titles)
void hname(int n);                      // height of the axis names
void name(const std::string& text, const std::string& axes);   // axis name, axes "X", "Y", "Z", "XY", ...
void titlin(const std::string& text, int line);               // title line 1 to 4
// Label digits: -1 integer labels without a point, 0 to 15 that many digits
// after the point; -2 (the start of every page) chooses them from the label
// step. `axes` as for `name`.
void labdig(int ndig, const std::string& axes);

// ---- Axis system -----------------------------------------------------------

// A readable axis for the range a1..a2: `option` "EXTEND" widens the range
// to whole label steps, "NOEXTEND" keeps it; `axis` "X", "Y" or "Z". Returns
// the axis start a, end b, first label `first`, label step and label digits
// (as for `labdig`). Equal limits are widened around the value, not-a-number
// limits replaced (with a warning); a1 > a2 gives a descending axis (b < a,
// negative step). Any level.
void gaxpar(float a1, float a2, const std::string& option, const std::string& axis,
            float& a, float& b, float& first, float& step, int& ndig);

// Opens the axis system (level 1 -> 2) and draws its frame, ticks, labels and
// names: x from xa to xe with labels from xor every xstp, y likewise. Limits
// that are equal or not numbers are replaced as by `gaxpar`; a step that is 0,
// has the wrong sign or would give more than 200 labels is replaced by a
// readable one (with a warning).
void graf(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp);

// Draws the title lines above the axis system. Level 2.
void title();

// Closes the axis system (level 2 -> 1).
void endgrf();

// Plot coordinates of a user coordinate of the open axis system. Level 2.
int nxposn(float x);
int nyposn(float y);

// ---- Curves and legend (level 2 unless said) -------------------------------

// Current colour: "WHITE", "BLACK", "RED", "GREEN", "BLUE", "CYAN", "YELLOW",
// "ORANGE", "MAGENTA", "FORE" (foreground), "BACK" (background). Levels 1, 2.
void color(const std::string& name);

// Curve style: 0 lines only; n > 0 lines and a marker at every n-th point;
// n < 0 markers only at every |n|-th point. Levels 1, 2.
void incmrk(int n);

// Marker symbol: 0 open square, 1 open circle, 2 open triangle, 3 plus,
// 4 cross, 5 open diamond, 6 filled circle, 7 filled square, 8 filled
// triangle, 9 filled diamond (larger numbers repeat the list). Levels 1, 2.
void marker(int n);

// Draws n points (x[i], y[i]) in the current colour and style, clipped to the
// axis system; a point that is not a number breaks the line; n 0 draws
// nothing.
void curve(const float* x, const float* y, int n);
void curve(const double* x, const double* y, int n);

// Legend of `nlin` lines of at most `nmaxln` characters, kept in `buffer`
// (legini sizes it, leglin fills line `ilin`, from 1). Line i shows the style
// of the i-th curve of the axis system. `legend` draws it, `nopt` its place:
// 1 to 4 the lower left, lower right, upper right, upper left corner of the
// page, 5 to 8 the same corners inside the axis system. legini, legtit and
// leglin at levels 1, 2; legend at level 2.
void legini(std::string& buffer, int nlin, int nmaxln);
void legtit(const std::string& title);
void leglin(std::string& buffer, const std::string& text, int ilin);
void legend(const std::string& buffer, int nopt);

// ---- Shaded maps -----------------------------------------------------------

// Shaded contour map of a regular grid: values z[i + j*nx] at (x[i], y[j]),
// x fastest; the bands below zlev[0], between consecutive levels and from the
// last level up get colours from blue (low) through green and yellow to red
// (high). Level 2. A grid one node wide is shaded as cells around its nodes;
// nodes that are not numbers leave holes; unordered levels are sorted.
void conshd(const float* x, int nx, const float* y, int ny, const float* z,
            const float* zlev, int nlev);
void conshd(const double* x, int nx, const double* y, int ny, const double* z,
            const double* zlev, int nlev);

// Colour bar for the values a..b with labels from `first` every `step`, `nl`
// plot units long, named `name`, its lower left corner at plot position
// (nx, ny). `it` 0 puts the labels right of (below) the bar, 1 left of
// (above) it; `ndir` 0 a vertical bar, 1 a horizontal one. The bar shows the
// colours that the page's last `conshd` gave to those values (a continuous
// blue-to-red scale when there was none). Equal limits give a bar of one
// colour with one label; a step of 0 gives the first label only. Levels 1, 2.
void zaxis(float a, float b, float first, float step, int nl, const std::string& name,
           int it, int ndir, int nx, int ny);

}  // namespace kit
