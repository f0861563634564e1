// Output device, colour mode and the page: metafl, scrmod, setxid, disini,
// erase, disfin.
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>

#include <cmath>
#include <filesystem>

#include "frontend/kit/draw_surface.h"
#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

namespace {

// Raster figure files: half a plot unit per pixel (1485 x 1050 pixels).
constexpr double kRasterScale = 0.5;
// PDF resolution in dots per inch.
constexpr int kPdfResolution = 300;

// The screen device has no file, so it gets an empty extension.
const char* extension(Device d) {
    switch (d) {
        case Device::Pdf: return "pdf";
        case Device::Tiff: return "tif";
        case Device::Png: return "png";
        default: return "";
    }
}

// disini calls this after it has fixed the page's colour mode.
void reset_page_settings() {
    PlotState& s = state();
    s.colour = foreground();
    s.text_height = 36;
    s.name_height = 36;
    s.font_family.clear();
    s.font_bold = false;
    s.font_italic = false;
    s.title_lines = {};
    s.digits = {kAutoDigits, kAutoDigits, kAutoDigits};
    s.names = {};
    s.incmrk = 0;
    s.marker = 0;
    s.legend_lines = 0;
    s.legend_width = 0;
    s.legend_title.clear();
    s.shade_levels.clear();
    s.x = Axis{};
    s.y = Axis{};
    s.curves.clear();
}

void drop_page() {
    PlotState& s = state();
    // Destroyed in dependency order: the painter before the PDF writer it draws into, and the
    // writer before the file it writes to.
    s.painter.reset();
    s.pdf.reset();
    s.file.reset();
    s.image = QImage();
}

// Removes a figure file that was begun but could not be completed.
void remove_begun_file() {
    PlotState& s = state();
    // Only a file that open_figure_file actually created is closed and deleted.
    if (s.file) {
        s.file->close();
        s.file->remove();
    }
}

// Opens the next free figure file for writing; reserves the name atomically
// (a file that appeared meanwhile is never opened over).
bool open_figure_file(const char* ext) {
    PlotState& s = state();
    // Relative names: the working directory, whatever it is now.
    const std::filesystem::path dir = ".";
    // NewOnly fails on a name that appeared after next_figure_file checked it. In that case the
    // search runs again, up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<std::string> name = next_figure_file(dir, ext);
        if (!name) {
            warn("disini", std::string("Too many file versions of dislin.") + ext +
                               "; no file written");
            return false;
        }
        auto file = std::make_unique<QFile>(QString::fromStdString(*name));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            s.file = std::move(file);
            s.file_name = *name;
            return true;
        }
        // A failed open on a name that still does not exist is a real error, such as no
        // permission, so retrying would not help.
        if (!file->exists()) {
            warn("disini", "cannot create the file " + *name + ": " +
                               file->errorString().toStdString() + "; no file written");
            return false;
        }
    }
    warn("disini", "no free figure file name; no file written");
    return false;
}

// Sets up the painter for the open device; false when the page cannot be drawn.
bool open_painter() {
    PlotState& s = state();
    if (s.device == Device::Screen) {
        DrawSurface& surface = draw_surface();
        // Both the widget id and the two functions registered by the widget half are needed,
        // because disfin calls show without checking it again.
        if (s.xid <= 0 || !surface.size || !surface.show) {
            warn("disini", "no draw widget for the screen plot (setxid); nothing drawn");
            return false;
        }
        const QSize size = surface.size(s.xid);
        if (size.isEmpty()) {
            warn("disini", "draw widget " + std::to_string(s.xid) + " has no size; nothing drawn");
            return false;
        }
        s.image = QImage(size, QImage::Format_RGB32);
        s.image.fill(background());
        s.painter = std::make_unique<QPainter>();
        if (!s.painter->begin(&s.image)) return false;
        // The page keeps its proportions, centred in the widget.
        const double scale = std::min(size.width() / kPageWidth, size.height() / kPageHeight);
        s.painter->translate((size.width() - kPageWidth * scale) / 2,
                             (size.height() - kPageHeight * scale) / 2);
        s.painter->scale(scale, scale);
        return true;
    }
    if (!open_figure_file(extension(s.device))) return false;
    s.painter = std::make_unique<QPainter>();
    if (s.device == Device::Pdf) {
        s.pdf = std::make_unique<QPdfWriter>(s.file.get());
        s.pdf->setCreator(QStringLiteral("vostik"));
        s.pdf->setResolution(kPdfResolution);
        s.pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0)));
        if (!s.painter->begin(s.pdf.get())) {
            warn("disini", "cannot start the PDF file " + s.file_name + "; no file written");
            return false;
        }
        const QRect page = s.pdf->pageLayout().fullRectPixels(kPdfResolution);
        // Maps plot units onto the full A4 landscape page at 300 dpi. There are no margins, so the
        // page fills the sheet.
        s.painter->scale(page.width() / kPageWidth, page.height() / kPageHeight);
    } else {
        s.image = QImage(static_cast<int>(kPageWidth * kRasterScale),
                         static_cast<int>(kPageHeight * kRasterScale), QImage::Format_RGB32);
        // Printed at its A4 size: 1485 pixels over 297 mm.
        const int dots_per_metre = static_cast<int>(std::lround(kRasterScale * kPageWidth / 0.297));
        s.image.setDotsPerMeterX(dots_per_metre);
        s.image.setDotsPerMeterY(dots_per_metre);
        s.image.fill(background());
        if (!s.painter->begin(&s.image)) return false;
        s.painter->scale(kRasterScale, kRasterScale);
    }
    return true;
}

}  // namespace

void metafl(const std::string& device) {
    if (!at_level("metafl", {0})) return;
    const std::string k = keyword(device);
    PlotState& s = state();
    if (k == "CONS" || k == "XWIN") s.device = Device::Screen;
    else if (k == "PDF") s.device = Device::Pdf;
    else if (k == "TIFF") s.device = Device::Tiff;
    else if (k == "PNG") s.device = Device::Png;
    else warn("metafl", "unknown device \"" + trim_text(device) + "\"; nothing done");
}

void scrmod(const std::string& mode) {
    if (!at_level("scrmod", {0})) return;
    const std::string k = keyword(mode);
    PlotState& s = state();
    if (k == "REVERS" || k == "REVERSE") s.mode = ColourMode::Reverse;
    else if (k == "NORMAL") s.mode = ColourMode::Normal;
    else if (k == "AUTO") s.mode = ColourMode::Auto;
    else warn("scrmod", "unknown mode \"" + trim_text(mode) + "\"; nothing done");
}

void setxid(int id, const std::string& type) {
    if (!at_level("setxid", {0})) return;
    const std::string k = keyword(type);
    // WIDGET with an id of 0 or less is treated like NONE.
    if (k == "NONE" || (k == "WIDGET" && id <= 0)) state().xid = 0;
    else if (k == "WIDGET") state().xid = id;
    else warn("setxid", "unknown type \"" + trim_text(type) + "\"; nothing done");
}

void disini() {
    if (!at_level("disini", {0})) return;
    PlotState& s = state();
    // The level is raised before any check that can fail. A page that cannot be drawn still
    // accepts its calls, and disfin later returns false.
    s.level = 1;
    s.file_name.clear();
    s.last_file.clear();
    // AUTO reverses only for files. For example, AUTO with PDF gives a white background, while
    // AUTO with the screen gives a black one.
    s.reverse = s.mode == ColourMode::Reverse ||
                (s.mode == ColourMode::Auto && s.device != Device::Screen);
    reset_page_settings();
    // Without a GUI application the page stays at level 1 with no painter, and drawing calls do
    // nothing.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        warn("disini", "plotting needs a running QGuiApplication; nothing drawn");
        return;
    }
    if (!open_painter()) {
        // The begun file is removed before drop_page releases it; after that the file object is
        // gone.
        remove_begun_file();
        drop_page();
        return;
    }
    s.painter->setRenderHint(QPainter::Antialiasing, true);
    s.painter->setRenderHint(QPainter::TextAntialiasing, true);
    // On the screen the whole image was already filled. This fills the page area again in case the
    // background changed.
    s.painter->fillRect(QRectF(0, 0, kPageWidth, kPageHeight), background());
}

void erase() {
    if (!at_level("erase", {1, 2}) || !drawing()) return;
    PlotState& s = state();
    // Filling the image also clears the margins around the centred page on the screen, which lie
    // outside the page rectangle.
    if (!s.image.isNull()) s.image.fill(background());
    s.painter->fillRect(QRectF(0, 0, kPageWidth, kPageHeight), background());
}

bool disfin() {
    if (!at_level("disfin", {1, 2})) return false;
    PlotState& s = state();
    // The level drops to 0 on every path, so the next disini is accepted even after a failed page.
    s.level = 0;
    if (!drawing()) {
        drop_page();
        return false;
    }
    // The painter must end before the image is shown or written, and before the PDF writer is
    // destroyed.
    bool ok = s.painter->end();
    if (s.device == Device::Screen) {
        if (ok) draw_surface().show(s.xid, s.image);
    } else if (s.device == Device::Pdf) {
        // Resetting the PDF writer finishes the document, and only then can the file be checked.
        s.pdf.reset();  // finishes the document
        ok = ok && s.file->error() == QFileDevice::NoError && s.file->flush();
    } else {
        QImageWriter writer(s.file.get(), s.device == Device::Png ? "png" : "tiff");
        if (s.device == Device::Tiff) writer.setCompression(1);  // LZW
        ok = ok && writer.write(s.image) && s.file->flush();
        if (!ok) {
            warn("disfin", "cannot write " + s.file_name + ": " +
                               writer.errorString().toStdString());
        }
    }
    // The file is closed only after a successful write, and errors from closing it count as
    // failure as well. last_file was cleared in disini, so after a failure plot_file returns "".
    if (s.file) {
        if (ok) {
            s.file->close();
            ok = s.file->error() == QFileDevice::NoError;
        }
        if (!ok) {
            warn("disfin", "the file " + s.file_name + " could not be written; removed");
            remove_begun_file();
        } else {
            s.last_file = s.file_name;
        }
    }
    // Releases the painter, writer, file and image whether the page succeeded or not.
    drop_page();
    return ok;
}

int getlev() { return state().level; }

std::string plot_file() { return state().last_file; }

}  // namespace kit
