// Widgets on the main form: wgbas, wglab, wgtxt, wgbox, wgpbut, wgquit,
// wgpop, wgapp, wgpbar, swgval, set_widget_text and wgdraw.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widget_script.h"
#include "frontend/kit/widgets.h"

namespace kit {

using kit::widget_detail::WidgetEntry;
using kit::widget_detail::WidgetKind;

namespace {

// Progress bars count in these steps, whatever range the caller gives.
constexpr int PBAR_STEPS = 10000;

// The container widget `parent` names, or nullptr after the kit's error box.
widget_detail::Container* container(int parent, const char* call) {
    // find_widget reports a bad id or kind itself; the cast gives nullptr when the entry holds no
    // Container.
    WidgetEntry* entry =
        widget_detail::find_widget(parent, call, {WidgetKind::Form, WidgetKind::Vertical, WidgetKind::Horizontal});
    return entry ? dynamic_cast<widget_detail::Container*>(entry->widget.data()) : nullptr;
}

// Registers `widget` (already a child of `parent`), gives it the current look
// and places it.
int add_child(WidgetKind kind, int parent, QWidget* widget) {
    // The look is applied before registering because placement measures the widget with its font
    // metrics.
    widget_detail::apply_look(widget);
    WidgetEntry entry{kind};
    entry.parent = parent;
    entry.widget = widget;
    // add_widget returns 0 when the table is full and deletes the widget, so placement is skipped.
    const int id = widget_detail::add_widget(std::move(entry));
    if (id > 0) widget_detail::place_widget(id);
    return id;
}

}  // namespace

int wgbas(int parent, const std::string& layout) {
    widget_detail::Container* p = container(parent, "wgbas");
    if (!p) return 0;
    // The container starts with a given size of 0 by 0; place_widget sets it from the next size on
    // a form and leaves it at 0 inside a stack, where it grows to hold its children.
    auto* box = new widget_detail::Container(widget_detail::container_layout(layout, "wgbas"), QSize(0, 0), p);
    return add_child(box->layout_kind, parent, box);
}

int wglab(int parent, const std::string& text) {
    widget_detail::Container* p = container(parent, "wglab");
    if (!p) return 0;
    return add_child(WidgetKind::Label, parent, new QLabel(widget_detail::cut_trailing_blanks(text), p));
}

int wgtxt(int parent, const std::string& text) {
    widget_detail::Container* p = container(parent, "wgtxt");
    if (!p) return 0;
    auto* field = new QLineEdit(widget_detail::cut_trailing_blanks(text), p);
    // The cursor goes to the start so that the beginning of a long text is what shows.
    field->setCursorPosition(0);
    return add_child(WidgetKind::Text, parent, field);
}

int wgbox(int parent, const std::string& list, int selection) {
    widget_detail::Container* p = container(parent, "wgbox");
    if (!p) return 0;
    const QStringList items = widget_detail::list_items(list);
    if (items.isEmpty()) {
        widget_detail::kit_error(QStringLiteral("wgbox: the list of choices is empty"));
        return 0;
    }
    // An out-of-range selection is only reported on stderr, with no error box: selection 5 with 3
    // items becomes 1.
    if (selection < 1 || selection > items.size()) {
        std::fprintf(stderr, "vostik kit: wgbox: selection %d outside 1 to %d, taken as 1\n", selection,
                     static_cast<int>(items.size()));
        selection = 1;
    }
    return add_child(WidgetKind::Box, parent, new widget_detail::ChoiceBox(items, selection, p));
}

int wgpbut(int parent, const std::string& label) {
    widget_detail::Container* p = container(parent, "wgpbut");
    if (!p) return 0;
    auto* button = new QPushButton(widget_detail::cut_trailing_blanks(label), p);
    // Not auto-default, so the button does not become the default button that the Enter key
    // presses.
    button->setAutoDefault(false);
    const int id = add_child(WidgetKind::Button, parent, button);
    // A click only passes the id to run_callback, which queues it while another callback runs; the
    // button is the connection's context, so the connection ends with the button.
    if (id > 0) QObject::connect(button, &QPushButton::clicked, button, [id] { widget_detail::run_callback(id); });
    return id;
}

int wgquit(int parent) {
    widget_detail::Container* p = container(parent, "wgquit");
    if (!p) return 0;
    auto* button = new QPushButton(QStringLiteral("Quit"), p);
    button->setAutoDefault(false);
    const int id = add_child(WidgetKind::Quit, parent, button);
    if (id > 0) {
        // The Quit button logs "quit" and ends the process with status 0.
        QObject::connect(button, &QPushButton::clicked, button, [] {
            widget_detail::script::log(QStringLiteral("quit"));
            widget_detail::script::end_process(0);
        });
    }
    return id;
}

int wgpop(int parent, const std::string& label) {
    // The parent's kind is checked, but the menu goes into the main window's menu bar rather than
    // into the container.
    WidgetEntry* p = widget_detail::find_widget(parent, "wgpop", {WidgetKind::Form, WidgetKind::Vertical, WidgetKind::Horizontal});
    if (!p) return 0;
    QMainWindow* window = widget_detail::state().window;
    if (!window) {
        widget_detail::kit_error(QStringLiteral("wgpop: no main window"));
        return 0;
    }
    QMenu* menu = window->menuBar()->addMenu(widget_detail::cut_trailing_blanks(label));
    menu->setFont(widget_detail::state().next.font);
    // The current font is set on the whole menu bar as well, so the bar's titles match the menu.
    window->menuBar()->setFont(widget_detail::state().next.font);
    WidgetEntry entry{WidgetKind::Menu};
    entry.parent = parent;
    entry.menu = menu;
    // The entry has no widget, so it is never placed, and children_of skips it.
    return widget_detail::add_widget(std::move(entry));
}

int wgapp(int menu_id, const std::string& label) {
    WidgetEntry* m = widget_detail::find_widget(menu_id, "wgapp", {WidgetKind::Menu});
    if (!m || !m->menu) return 0;
    QAction* action = m->menu->addAction(widget_detail::cut_trailing_blanks(label));
    WidgetEntry entry{WidgetKind::MenuEntry};
    entry.parent = menu_id;
    entry.action = action;
    const int id = widget_detail::add_widget(std::move(entry));
    if (id > 0) QObject::connect(action, &QAction::triggered, action, [id] { widget_detail::run_callback(id); });
    return id;
}

int wgpbar(int parent, float xmin, float xmax, float xstep) {
    widget_detail::Container* p = container(parent, "wgpbar");
    if (!p) return 0;
    // Written as !(xmax > xmin) so that a NaN bound also fails; xmin 5 with xmax 5 is refused.
    if (!(xmax > xmin) || !std::isfinite(xmin) || !std::isfinite(xmax)) {
        widget_detail::kit_error(QStringLiteral("wgpbar: empty range %1 to %2").arg(xmin).arg(xmax));
        return 0;
    }
    (void)xstep;  // the bar moves by the values swgval gives
    auto* bar = new QProgressBar(p);
    // The bar always counts 0 to PBAR_STEPS; the caller's range is kept in the entry, and swgval
    // converts values into steps.
    bar->setRange(0, PBAR_STEPS);
    bar->setValue(0);
    bar->setTextVisible(false);
    const int id = add_child(WidgetKind::ProgressBar, parent, bar);
    if (id > 0) {
        WidgetEntry& entry = widget_detail::state().widgets[static_cast<std::size_t>(id) - 1];
        entry.pbar_min = xmin;
        entry.pbar_max = xmax;
    }
    return id;
}

void swgval(int id, float value) {
    WidgetEntry* entry = widget_detail::find_widget(id, "swgval", {WidgetKind::ProgressBar});
    if (!entry) return;
    auto* bar = dynamic_cast<QProgressBar*>(entry->widget.data());
    if (!bar || !std::isfinite(value)) return;
    // With min 0, max 200 and value 50 the fraction is 0.25, giving 2500 steps; values outside the
    // range clamp to the ends, and non-finite values are ignored above.
    double fraction = (static_cast<double>(value) - entry->pbar_min) /
                      (static_cast<double>(entry->pbar_max) - entry->pbar_min);
    fraction = std::clamp(fraction, 0.0, 1.0);
    bar->setValue(static_cast<int>(std::lround(fraction * PBAR_STEPS)));
    // Callbacks hold the event loop, so the bar is painted at once.
    bar->repaint();
}

void set_widget_text(int id, const std::string& text) {
    WidgetEntry* entry = widget_detail::find_widget(id, "set_widget_text", {WidgetKind::Label, WidgetKind::Text});
    if (!entry) return;
    const QString shown = widget_detail::cut_trailing_blanks(text);
    QString before;
    if (auto* label = qobject_cast<QLabel*>(entry->widget.data())) {
        before = label->text();
        label->setText(shown);
    } else if (auto* field = qobject_cast<QLineEdit*>(entry->widget.data())) {
        before = field->text();
        field->setText(shown);
        field->setCursorPosition(0);
    }
    // A log line is written only when the shown text actually changed.
    if (before != shown) widget_detail::script::log(QStringLiteral("text %1 \"%2\"").arg(id).arg(shown));
}

int wgdraw(int parent) {
    widget_detail::Container* p = container(parent, "wgdraw");
    if (!p) return 0;
    // On a form without a given width the area is 300 by 300; in a stack it is made square.
    return add_child(WidgetKind::Draw, parent, new widget_detail::DrawArea(p));
}

}  // namespace kit
