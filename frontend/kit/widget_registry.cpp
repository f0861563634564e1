// The kit's table of widgets and the services every widget call uses: ids,
// error boxes, callbacks one at a time, look and placement of new widgets.
#include "frontend/kit/widget_registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <clocale>
#include <cstdio>
#include <exception>
#include <new>

#include "frontend/kit/draw_surface.h"
#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_script.h"
#include "frontend/kit/widgets.h"

namespace kit::widget_detail {

namespace {
// Far more widgets than any window shows; guards the ids against overflow.
constexpr std::size_t MAX_WIDGETS = 100000;
constexpr int STACK_SPACING = 2;
}  // namespace

const char* kind_name(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Form: return "form";
        case WidgetKind::Vertical: return "vert";
        case WidgetKind::Horizontal: return "hori";
        case WidgetKind::Label: return "label";
        case WidgetKind::Text: return "text";
        case WidgetKind::Box: return "box";
        case WidgetKind::Button: return "button";
        case WidgetKind::Quit: return "quit";
        case WidgetKind::Menu: return "menu";
        case WidgetKind::MenuEntry: return "entry";
        case WidgetKind::ProgressBar: return "pbar";
        case WidgetKind::Draw: return "draw";
    }
    return "?";
}

KitState& state() {
    static KitState s;
    return s;
}

QApplication& application() {
    KitState& s = state();
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static int argc = 1;
    static char name[] = "vostik_gui";
    static char* argv[] = {name, nullptr};
    s.app = new QApplication(argc, argv);
    // Qt takes the user's locale for the C library; numbers written with the
    // C library must keep their point as the decimal mark.
    std::setlocale(LC_NUMERIC, "C");
    s.next.font = QApplication::font();
    return *s.app;
}

void kit_error(const QString& text) {
    std::fprintf(stderr, "vostik kit: %s\n", text.toLocal8Bit().constData());
    show_warning(text.toStdString());
}

WidgetEntry* find_widget(int id, const char* call, std::initializer_list<WidgetKind> kinds) {
    KitState& s = state();
    if (id < 1 || static_cast<std::size_t>(id) > s.widgets.size()) {
        kit_error(QStringLiteral("%1: no widget has the id %2").arg(QLatin1String(call)).arg(id));
        return nullptr;
    }
    WidgetEntry& entry = s.widgets[static_cast<std::size_t>(id) - 1];
    for (WidgetKind kind : kinds)
        if (entry.kind == kind) return &entry;
    kit_error(QStringLiteral("%1: widget %2 is a %3, which this call does not take")
                  .arg(QLatin1String(call))
                  .arg(id)
                  .arg(QLatin1String(kind_name(entry.kind))));
    return nullptr;
}

int add_widget(WidgetEntry entry) {
    KitState& s = state();
    if (s.widgets.size() >= MAX_WIDGETS) {
        delete entry.widget.data();
        kit_error(QStringLiteral("Too many widgets (at most %1)").arg(MAX_WIDGETS));
        return 0;
    }
    s.widgets.push_back(std::move(entry));
    return static_cast<int>(s.widgets.size());
}

void run_callback(int id) {
    KitState& s = state();
    if (s.in_callback) {
        s.pending_callbacks.push_back(id);
        return;
    }
    s.pending_callbacks.push_back(id);
    while (!s.pending_callbacks.empty()) {
        const int next = s.pending_callbacks.front();
        s.pending_callbacks.erase(s.pending_callbacks.begin());
        if (next < 1 || static_cast<std::size_t>(next) > s.widgets.size()) continue;
        // Copied: the callback may make widgets and so move the table.
        std::function<void()> routine = s.widgets[static_cast<std::size_t>(next) - 1].callback;
        if (!routine) continue;
        s.in_callback = true;
        try {
            routine();
        } catch (const std::bad_alloc&) {
            // The routine asked for more memory than there is: it stops
            // where it stood and the window stays. Routines that know what
            // they asked for say so themselves; this is the last resort.
            std::fprintf(stderr, "vostik_gui: not enough memory\n");
            show_warning("Not enough memory for this action: it was stopped before its end. "
                         "Free some memory (close other programs) and try again.");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vostik_gui: %s\n", error.what());
            script::log(QStringLiteral("error %1").arg(QString::fromLocal8Bit(error.what())));
            script::end_process(1);
        }
        s.in_callback = false;
    }
}

void apply_look(QWidget* widget) {
    const NextWidget& next = state().next;
    widget->setFont(next.font);
    QPalette palette = widget->palette();
    if (next.fore) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, *next.fore);
    }
    if (next.back) {
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, *next.back);
        widget->setAutoFillBackground(true);
    }
    if (next.pbar && qobject_cast<QProgressBar*>(widget)) palette.setColor(QPalette::Highlight, *next.pbar);
    widget->setPalette(palette);
}

namespace {

// Width and height a new widget takes in a stack when the caller gave none.
QSize natural_size(const WidgetEntry& entry) {
    QWidget* w = entry.widget;
    QSize hint = w->sizeHint();
    const QFontMetrics metrics(w->font());
    if (entry.kind == WidgetKind::Text) {
        // Room for ten digits (the fixed-width numbers of the forms) or for
        // the whole text when it is longer.
        const auto* field = qobject_cast<QLineEdit*>(w);
        const int text = field ? metrics.horizontalAdvance(field->text()) : 0;
        hint.setWidth(std::max(metrics.horizontalAdvance(QString(10, QLatin1Char('0'))), text) + 14);
        hint.setHeight(metrics.height() + 8);
    }
    if (entry.kind == WidgetKind::Label) hint.setHeight(metrics.height() + 4);
    if (auto* c = dynamic_cast<Container*>(w)) hint = c->size();
    return hint;
}

// Width a widget of a vertical stack needs to show all of its text.
int text_width(const WidgetEntry& entry) {
    QWidget* w = entry.widget;
    const QFontMetrics metrics(w->font());
    if (const auto* field = qobject_cast<QLineEdit*>(w)) return metrics.horizontalAdvance(field->text()) + 14;
    if (entry.kind == WidgetKind::Label || entry.kind == WidgetKind::Button || entry.kind == WidgetKind::Quit ||
        entry.kind == WidgetKind::Box)
        return w->sizeHint().width();
    return 0;
}

// A button or label of a fixed size whose text is too wide for it gets a
// smaller font, down to 8 pixels.
void fit_text(const WidgetEntry& entry, int width) {
    QString text;
    if (const auto* button = qobject_cast<QPushButton*>(entry.widget.data())) text = button->text();
    else return;
    QFont font = entry.widget->font();
    const int room = width - 8;
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    entry.widget->setFont(font);
}

std::vector<int> children_of(int id) {
    std::vector<int> ids;
    const auto& widgets = state().widgets;
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i].parent == id && widgets[i].widget && widgets[i].kind != WidgetKind::Menu)
            ids.push_back(static_cast<int>(i + 1));
    return ids;
}

// Stacks the children of a "VERT" or "HORI" container from scratch and sizes
// the container to hold them, then does the same for the container holding
// it when that one stacks too.
void restack(int id) {
    KitState& s = state();
    WidgetEntry& entry = s.widgets[static_cast<std::size_t>(id) - 1];
    auto* box = dynamic_cast<Container*>(entry.widget.data());
    if (!box || box->layout_kind == WidgetKind::Form) return;
    const bool vertical = box->layout_kind == WidgetKind::Vertical;
    const std::vector<int> children = children_of(id);
    // A vertical stack is as wide as it was made or as its widest text, and
    // its widgets all take that width, so that its column stays straight.
    int column = box->given_size.width();
    if (vertical)
        for (int child : children) column = std::max(column, text_width(s.widgets[static_cast<std::size_t>(child) - 1]));
    int along = 0, across = 0;
    for (int child : children) {
        const WidgetEntry& c = s.widgets[static_cast<std::size_t>(child) - 1];
        QSize size = natural_size(c);
        if (c.kind == WidgetKind::Draw) {
            // A drawing area is square, as wide as its container.
            const int side = vertical ? std::max(box->given_size.width(), 50)
                                      : std::max(box->given_size.height(), 50);
            size = QSize(side, side);
        } else if (vertical && column > 0 && !dynamic_cast<Container*>(c.widget.data())) {
            size.setWidth(column);
        }
        if (vertical) {
            c.widget->setGeometry(0, along, size.width(), size.height());
            along += size.height() + STACK_SPACING;
            across = std::max(across, size.width());
        } else {
            c.widget->setGeometry(along, 0, size.width(), size.height());
            along += size.width() + STACK_SPACING;
            across = std::max(across, size.height());
        }
    }
    along = std::max(0, along - STACK_SPACING);
    const QSize content = vertical ? QSize(across, along) : QSize(along, across);
    box->resize(std::max(box->given_size.width(), content.width()),
                std::max(box->given_size.height(), content.height()));
    if (entry.parent > 0) restack(entry.parent);
}

}  // namespace

void place_widget(int id) {
    KitState& s = state();
    WidgetEntry& entry = s.widgets[static_cast<std::size_t>(id) - 1];
    if (!entry.widget || entry.parent < 1) return;
    const WidgetEntry& parent = s.widgets[static_cast<std::size_t>(entry.parent) - 1];
    auto* box = dynamic_cast<Container*>(parent.widget.data());
    if (!box) return;
    if (box->layout_kind == WidgetKind::Form) {
        const NextWidget& next = s.next;
        QSize size = natural_size(entry);
        if (next.width > 0) size.setWidth(next.width);
        if (next.height > 0) size.setHeight(next.height);
        if (auto* c = dynamic_cast<Container*>(entry.widget.data())) {
            c->given_size = size;
        }
        if (entry.kind == WidgetKind::Draw && next.width <= 0) size = QSize(300, 300);
        if (next.width > 0) fit_text(entry, size.width());
        entry.widget->setGeometry(next.x, next.y, size.width(), size.height());
    } else {
        if (auto* c = dynamic_cast<Container*>(entry.widget.data())) {
            // A container inside a stack is as large as its children.
            c->given_size = QSize(0, 0);
            c->resize(0, 0);
        }
        restack(entry.parent);
    }
    entry.widget->show();
}

void DrawArea::show_image(const QImage& image) {
    image_ = image;
    repaint();
}

void DrawArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.drawImage(rect(), image_);
}

ChoiceBox::ChoiceBox(const QStringList& items, int selection, QWidget* parent)
    : QWidget(parent), group(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group->addButton(button, i + 1);
        layout->addWidget(button);
    }
    select(selection);
}

int ChoiceBox::selection() const { return std::max(group->checkedId(), 0); }

int ChoiceBox::count() const { return static_cast<int>(group->buttons().size()); }

void ChoiceBox::select(int selection) {
    if (QAbstractButton* button = group->button(selection)) button->setChecked(true);
}

void register_draw_surface() {
    DrawSurface& surface = draw_surface();
    auto area = [](int id) -> DrawArea* {
        KitState& s = state();
        if (id < 1 || static_cast<std::size_t>(id) > s.widgets.size()) return nullptr;
        WidgetEntry& entry = s.widgets[static_cast<std::size_t>(id) - 1];
        if (entry.kind != WidgetKind::Draw) return nullptr;
        return dynamic_cast<DrawArea*>(entry.widget.data());
    };
    surface.size = [area](int id) {
        DrawArea* a = area(id);
        return a ? a->size() : QSize();
    };
    surface.show = [area](int id, const QImage& image) {
        if (DrawArea* a = area(id)) a->show_image(image);
    };
}

void reset_window() {
    KitState& s = state();
    delete s.window.data();
    s.widgets.clear();
    s.pending_callbacks.clear();
    s.layer_start.clear();
    s.in_callback = false;
    s.setup = WindowSetup{};
    s.next = NextWidget{};
    if (s.app) s.next.font = QApplication::font();
}

}  // namespace kit::widget_detail
