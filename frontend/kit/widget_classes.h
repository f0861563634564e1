#pragma once
// The few widget classes of the kit that Qt does not offer as they are:
// containers with the kit's placement, the drawing area of screen plots and
// the box of exclusive choices.
#include <QButtonGroup>
#include <QImage>
#include <QWidget>

#include "frontend/kit/widget_registry.h"

namespace kit::widget_detail {

// A container: "FORM" places its children where swgwin/swgpos said, "VERT"
// and "HORI" stack them. `given` is the size it was made with; it grows to
// hold its children but never shrinks below that size.
class Container : public QWidget {
public:
    Container(WidgetKind layout, QSize given, QWidget* parent)
        : QWidget(parent), layout_kind(layout), given_size(given) {}
    WidgetKind layout_kind;
    QSize given_size;
};

// The drawing area: shows the last image the plotting half handed over,
// scaled to the area, or a blank area before any plot.
class DrawArea : public QWidget {
public:
    explicit DrawArea(QWidget* parent) : QWidget(parent) {}
    void show_image(const QImage& image);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// A box of exclusive choices, one radio button a line.
class ChoiceBox : public QWidget {
public:
    ChoiceBox(const QStringList& items, int selection, QWidget* parent);
    int selection() const;           // from 1; 0 when nothing is selected
    void select(int selection);      // from 1
    int count() const;
    QButtonGroup* group;
};

}  // namespace kit::widget_detail
