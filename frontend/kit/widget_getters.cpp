// Getters of widget values: gwgflt, gwgint, gwgbox and field_text.
#include <QLineEdit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widgets.h"

namespace kit {

using kit::widget_detail::WidgetKind;

namespace {

// Gives an empty string when the id is not a text field (find_widget reports why) or holds no
// QLineEdit.
QString field_text(int id, const char* call) {
    widget_detail::WidgetEntry* entry = widget_detail::find_widget(id, call, {WidgetKind::Text});
    if (!entry) return {};
    auto* field = dynamic_cast<QLineEdit*>(entry->widget.data());
    return field ? field->text() : QString();
}

}  // namespace

float gwgflt(int id) {
    const QString text = field_text(id, "gwgflt");
    const auto value = widget_detail::leading_real(text);
    // A field whose text yields no leading number reads as 0.
    if (!value) return 0.0f;
    // A value beyond float range is reported on stderr and read as 0, not turned into an infinity
    // by the cast.
    if (std::fabs(*value) > static_cast<double>(FLT_MAX)) {
        std::fprintf(stderr, "vostik kit: gwgflt: \"%s\" in field %d is out of the single-precision range; read as 0\n",
                     text.toLocal8Bit().constData(), id);
        return 0.0f;
    }
    return static_cast<float>(*value);
}

int gwgint(int id) {
    const QString text = field_text(id, "gwgint");
    const auto value = widget_detail::leading_integer(text);
    if (!value) return 0;
    // The leading integer can exceed 32 bits, so it is range-checked before narrowing;
    // out-of-range text is reported and read as 0.
    if (*value > INT32_MAX || *value < INT32_MIN) {
        std::fprintf(stderr, "vostik kit: gwgint: \"%s\" in field %d is out of the 32-bit integer range; read as 0\n",
                     text.toLocal8Bit().constData(), id);
        return 0;
    }
    return static_cast<int>(*value);
}

std::string field_text(int id) { return field_text(id, "field_text").toStdString(); }

int gwgbox(int id) {
    widget_detail::WidgetEntry* entry = widget_detail::find_widget(id, "gwgbox", {WidgetKind::Box});
    if (!entry) return 0;
    auto* box = dynamic_cast<widget_detail::ChoiceBox*>(entry->widget.data());
    // selection() counts from 1 and gives 0 when no button is checked, so 0 means either an error
    // or no choice.
    return box ? box->selection() : 0;
}

}  // namespace kit
