// BusyWindow: the window stays painted while a callback waits, and takes no
// input until the callback ends.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMainWindow>

#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widgets.h"

namespace kit {

// Drops input and close requests while the callback that made it waits.
class BusyWindow::InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            case QEvent::Close:
                // The window's close control: the callback must end first.
                if (watched == widget_detail::state().window.data()) {
                    event->ignore();
                    return true;
                }
                return false;
            default:
                return false;
        }
    }
};

BusyWindow::BusyWindow() : filter_(new InputFilter) {
    QApplication& app = widget_detail::application();
    app.installEventFilter(filter_);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyWindow::~BusyWindow() {
    QApplication::restoreOverrideCursor();
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(filter_);
    delete filter_;
}

void BusyWindow::keep_painted() {
    // Everything pending is handled: input reaches the filter and goes no
    // further, painting and resizing go on as usual.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace kit
