#pragma once
// Inner state of the widget half of the kit: the widgets by id, the settings
// that apply to the widgets made next, and the helpers the calls share.
// Not part of the kit's interface (that is widgets.h).
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QApplication;
class QMainWindow;
class QMenu;
class QWidget;

namespace kit::widget_detail {

enum class WidgetKind { Form, Vertical, Horizontal, Label, Text, Box, Button, Quit,
                        Menu, MenuEntry, ProgressBar, Draw };

const char* kind_name(WidgetKind kind);

struct WidgetEntry {
    explicit WidgetEntry(WidgetKind k) : kind(k) {}
    WidgetKind kind;
    int parent = 0;              // id of the parent widget, 0 for the main form
    QPointer<QWidget> widget;    // the widget; empty for menu entries
    QPointer<QMenu> menu;        // menus
    QPointer<QAction> action;    // menu entries
    std::function<void()> callback;
    // Progress bars: the range the caller gave, mapped onto the bar's steps.
    float pbar_min = 0.0f, pbar_max = 0.0f;
};

struct WindowSetup {  // set before wgini
    QString title = QStringLiteral("vostik");
    bool kit_quit_menu = true;
    bool kit_help_menu = true;
    std::optional<QSize> size;
    std::optional<QPoint> position;
};

struct NextWidget {  // applies to the widgets made next
    int x = 10, y = 10, width = 0, height = 0;  // 0: the widget's own size
    QFont font;
    std::optional<QColor> fore, back, pbar;
};

struct KitState {
    WindowSetup setup;
    NextWidget next;
    QApplication* app = nullptr;   // made by the kit when no application existed
    QPointer<QMainWindow> window;
    std::vector<WidgetEntry> widgets;  // id n at index n - 1
    bool in_callback = false;
    std::vector<int> pending_callbacks;
    // Per "FORM" container: the highest widget id when its current layer
    // began (wgcover).
    std::map<int, int> layer_start;
};

KitState& state();

// The application object, made on first need.
QApplication& application();

// The entry of `id` when it names a widget of one of `kinds`; otherwise the
// kit's error box naming `call` and nullptr.
WidgetEntry* find_widget(int id, const char* call, std::initializer_list<WidgetKind> kinds);

// Adds a widget entry and returns its id (0 after the kit's error box when
// the table is full).
int add_widget(WidgetEntry entry);

// Shows the kit's error box (a message box, or a logged dialog in scripted mode).
void kit_error(const QString& text);

// Runs the callback of widget `id`, one callback at a time: a callback asked
// for while another runs waits until that one has returned.
void run_callback(int id);

// Text conventions.
QString cut_trailing_blanks(const std::string& text);
QString keyword(const std::string& text);   // blanks cut both sides, upper-cased
QStringList list_items(const std::string& list);  // "|"-separated, each item trimmed
// Pads or cuts `answer` to the length of `receiving` (a length of 0 takes the
// answer at its own length) and stores it there.
void store_blank_padded(const QString& answer, std::string& receiving);
// Leading number of a text as the getters read it: blanks skipped, "d"/"D"
// taken as an exponent mark; nullopt when no number begins the text.
std::optional<double> leading_real(const QString& text);
std::optional<long long> leading_integer(const QString& text);

// Layout keyword of wgini and wgbas: "FORM", "VERT" or "HORI" (a warning and
// "VERT" for anything else).
WidgetKind container_layout(const std::string& layout, const char* call);

// Applies the settings of NextWidget (font, colours) to a new widget.
void apply_look(QWidget* widget);

// Geometry of the widget just made: absolute on a "FORM" parent, stacked in
// a "VERT" or "HORI" container (which grows to hold its children).
void place_widget(int id);

// Draw widgets: registration with the plotting half of the kit.
void register_draw_surface();

// Tears the window down and forgets every widget (after wgfin).
void reset_window();

}  // namespace kit::widget_detail
