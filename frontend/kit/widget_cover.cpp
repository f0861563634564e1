// wgcover: a new layer of containers on a form, over the earlier one.
#include <QWidget>

#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widgets.h"

namespace kit {

using kit::widget_detail::WidgetEntry;
using kit::widget_detail::WidgetKind;

void wgcover(int form) {
    WidgetEntry* entry = widget_detail::find_widget(form, "wgcover", {WidgetKind::Form});
    if (!entry) return;
    widget_detail::KitState& s = widget_detail::state();
    const int newest = static_cast<int>(s.widgets.size());
    const auto known = s.layer_start.find(form);
    if (known != s.layer_start.end()) {
        // Fields and labels size themselves to their text and containers do
        // not paint a background, so the earlier layer would show through
        // the gaps of the new one: it is hidden instead. Widgets placed on the
        // form itself (not in a container) stay as they are.
        for (int id = known->second + 1; id <= newest; ++id) {
            const WidgetEntry& e = s.widgets[static_cast<std::size_t>(id) - 1];
            if (e.parent == form && e.widget &&
                (e.kind == WidgetKind::Vertical || e.kind == WidgetKind::Horizontal || e.kind == WidgetKind::Form))
                e.widget->hide();
        }
    }
    s.layer_start[form] = newest;
}

}  // namespace kit
