// The main window and the settings of the next widgets: swgtit, swgpop,
// swgsiz, swgpos, swgwin, swgfnt, swgclr, wgini, swgcbk and wgfin.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widget_script.h"
#include "frontend/kit/widgets.h"

namespace kit {

using kit::widget_detail::KitState;
using kit::widget_detail::WidgetEntry;
using kit::widget_detail::WidgetKind;

namespace {

// The main window counts as existing while the window pointer in the shared state is non-null;
// wgini sets it, and swgsiz and swgpos use this test to decide whether they set up the main window
// or the next widgets.
bool window_exists() { return !widget_detail::state().window.isNull(); }

// Complaints that change nothing go to standard error, prefixed by the call's name, and do not
// show the kit's error box as kit_error does in wgini and wgfin.
void warn(const char* call, const QString& text) {
    std::fprintf(stderr, "vostik kit: %s: %s\n", call, text.toLocal8Bit().constData());
}

}  // namespace

// Only stored here; wgini reads it when it makes the window.
void swgtit(const std::string& title) { widget_detail::state().setup.title = widget_detail::cut_trailing_blanks(title); }

// The keyword is trimmed and upper-cased, so " noquit " also switches off the quit menu; wgfin
// reads both flags when it adds the kit's menus.
void swgpop(const std::string& option) {
    const QString key = widget_detail::keyword(option);
    KitState& s = widget_detail::state();
    if (key == QLatin1String("NOQUIT")) s.setup.kit_quit_menu = false;
    else if (key == QLatin1String("QUIT")) s.setup.kit_quit_menu = true;
    else if (key == QLatin1String("NOHELP")) s.setup.kit_help_menu = false;
    else if (key == QLatin1String("HELP")) s.setup.kit_help_menu = true;
    else warn("swgpop", QStringLiteral("unknown option \"%1\" ignored").arg(key));
}

void swgsiz(int width, int height) {
    KitState& s = widget_detail::state();
    // A non-positive dimension rejects the whole call, so neither width nor height changes.
    if (width <= 0 || height <= 0) {
        warn("swgsiz", QStringLiteral("size %1 x %2 ignored").arg(width).arg(height));
        return;
    }
    // Before wgini the size belongs to the main window; once the window exists it goes to the
    // widgets made next.
    if (!window_exists()) {
        s.setup.size = QSize(width, height);
    } else {
        s.next.width = width;
        s.next.height = height;
    }
}

void swgpos(int x, int y) {
    KitState& s = widget_detail::state();
    if (!window_exists()) {
        s.setup.position = QPoint(x, y);
    } else {
        s.next.x = x;
        s.next.y = y;
    }
}

// Unlike swgsiz and swgpos, this always sets the next widgets and never the main window, and a bad
// size also drops the position.
void swgwin(int x, int y, int width, int height) {
    KitState& s = widget_detail::state();
    if (width <= 0 || height <= 0) {
        warn("swgwin", QStringLiteral("size %1 x %2 ignored").arg(width).arg(height));
        return;
    }
    s.next.x = x;
    s.next.y = y;
    s.next.width = width;
    s.next.height = height;
}

void swgfnt(const std::string& font, int size) {
    widget_detail::application();
    QString family = QString::fromStdString(font).trimmed();
    QFont f;
    // Style words at the end of the name: "Arial Bold", "Arial Bold Italic".
    // Both styles are always set, so that a widget never inherits them from
    // the container it sits in.
    bool bold = false, italic = false;
    // Suffixes are stripped until a pass removes none, so either order works: "Arial Bold Italic"
    // loses " Italic", then " Bold" on the next pass, leaving "Arial" with both styles set.
    for (bool changed = true; changed;) {
        changed = false;
        for (const char* word : {" Bold", " Italic"}) {
            if (family.endsWith(QLatin1String(word), Qt::CaseInsensitive)) {
                family.chop(static_cast<int>(qstrlen(word)));
                family = family.trimmed();
                // The second character tells the two words apart: 'B' only in " Bold".
                if (word[1] == 'B') bold = true; else italic = true;
                changed = true;
            }
        }
    }
    f.setBold(bold);
    f.setItalic(italic);
    // An empty family keeps the default family; the two fallbacks follow the requested family.
    if (!family.isEmpty()) f.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // A non-positive size keeps the default pixel size, but the family and styles are still
    // stored.
    if (size > 0) f.setPixelSize(size);
    else warn("swgfnt", QStringLiteral("size %1 ignored").arg(size));
    widget_detail::state().next.font = f;
}

void swgclr(float red, float green, float blue, const std::string& what) {
    const QString key = widget_detail::keyword(what);
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    // A NaN fails x == x. It is tested before clamping because clamp01 lets NaN through, since
    // both its comparisons are false.
    if (!(red == red) || !(green == green) || !(blue == blue)) {
        warn("swgclr", QStringLiteral("colour with a NaN component ignored"));
        return;
    }
    // Components are clamped, not rejected: 1.5 becomes 1 and -0.2 becomes 0.
    const QColor colour = QColor::fromRgbF(clamp01(red), clamp01(green), clamp01(blue));
    widget_detail::NextWidget& next = widget_detail::state().next;
    if (key == QLatin1String("FORE")) next.fore = colour;
    else if (key == QLatin1String("BACK")) next.back = colour;
    else if (key == QLatin1String("PBAR")) next.pbar = colour;
    else warn("swgclr", QStringLiteral("unknown keyword \"%1\" ignored").arg(key));
}

namespace {

// An unknown layout only warns and falls back to a vertical stack, so the call still makes its
// container.
WidgetKind layout_kind(const std::string& layout, const char* call) {
    const QString key = widget_detail::keyword(layout);
    if (key == QLatin1String("FORM")) return WidgetKind::Form;
    if (key == QLatin1String("VERT")) return WidgetKind::Vertical;
    if (key == QLatin1String("HORI")) return WidgetKind::Horizontal;
    warn(call, QStringLiteral("unknown layout \"%1\", taken as \"VERT\"").arg(key));
    return WidgetKind::Vertical;
}

}  // namespace

// Gives other calls the same keyword parsing, with their own name in the warning.
WidgetKind widget_detail::container_layout(const std::string& layout, const char* call) {
    return layout_kind(layout, call);
}

int wgini(const std::string& layout) {
    widget_detail::application();
    KitState& s = widget_detail::state();
    // A second wgini makes nothing and returns 0, which is never a widget id.
    if (window_exists()) {
        widget_detail::kit_error(QStringLiteral("wgini: the main window exists already"));
        return 0;
    }
    auto* window = new QMainWindow;
    // Closing the window only hides it, so the object is not deleted when the event loop ends.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(s.setup.title);
    s.window = window;
    // With no swgsiz before wgini, the form gets a 0 x 0 size.
    auto* form = new widget_detail::Container(layout_kind(layout, "wgini"), s.setup.size.value_or(QSize(0, 0)), window);
    window->setCentralWidget(form);
    widget_detail::apply_look(form);
    widget_detail::register_draw_surface();
    WidgetEntry entry(WidgetKind::Form);
    // The entry starts as Form but takes the layout actually chosen, so a "VERT" or "HORI" main
    // form is registered as such.
    entry.kind = form->layout_kind;
    entry.widget = form;
    return widget_detail::add_widget(std::move(entry));
}

void swgcbk(int id, std::function<void()> routine) {
    WidgetEntry* entry =
        widget_detail::find_widget(id, "swgcbk", {WidgetKind::Button, WidgetKind::MenuEntry});
    // find_widget gives null for an unknown id or another kind of widget; otherwise any earlier
    // routine is replaced.
    if (entry) entry->callback = std::move(routine);
}

namespace {

// The kit's own menus of the menu bar, unless swgpop switched them off.
void add_kit_menus(QMainWindow* window) {
    const KitState& s = widget_detail::state();
    if (s.setup.kit_quit_menu) {
        QMenu* menu = window->menuBar()->addMenu(QStringLiteral("Quit"));
        QAction* quit = menu->addAction(QStringLiteral("Quit"));
        // Closing the main window ends the event loop that wgfin runs.
        QObject::connect(quit, &QAction::triggered, window, [window] { window->close(); });
    }
    if (s.setup.kit_help_menu) {
        QMenu* menu = window->menuBar()->addMenu(QStringLiteral("Help"));
        QAction* about = menu->addAction(QStringLiteral("About"));
        QObject::connect(about, &QAction::triggered, window, [] {
            dwgmsg("Widgets: ids in order of creation; menus and buttons run their "
                   "routines one at a time.");
        });
    }
}

}  // namespace

void wgfin() {
    KitState& s = widget_detail::state();
    if (!window_exists()) {
        widget_detail::kit_error(QStringLiteral("wgfin: no main window (wgini was not called)"));
        return;
    }
    QMainWindow* window = s.window;
    add_kit_menus(window);
    // Without a size from swgsiz before wgini, the window takes the size its contents ask for.
    if (s.setup.size) window->resize(*s.setup.size);
    else window->adjustSize();
    if (s.setup.position) window->move(*s.setup.position);
    window->show();
    // A zero-delay timer starts the script only once the event loop below is running and the
    // window is shown.
    if (widget_detail::script::active()) QTimer::singleShot(0, window, [] { widget_detail::script::run(); });
    QApplication::exec();
    widget_detail::reset_window();
    // The pointer is cleared after delete so the application is not deleted twice.
    if (s.app) {
        delete s.app;
        s.app = nullptr;
    }
}

}  // namespace kit
