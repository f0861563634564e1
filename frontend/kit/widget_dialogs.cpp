// Modal dialogs: dwgmsg (and show_warning), dwglis, dwgtxt and dwgfil. Cancel, or closing a
// dialog, hands back what the dialog was opened with. In scripted mode the
// answer comes from the script and every dialog is logged.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QVBoxLayout>

#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widget_script.h"
#include "frontend/kit/widgets.h"

namespace kit {

namespace {

QWidget* dialog_parent() { return widget_detail::state().window.data(); }

QString dialog_title() {
    const QString& title = widget_detail::state().setup.title;
    return title.isEmpty() ? QStringLiteral("vostik") : title;
}

QString quoted(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Scripted mode: the next answer of the script for the dialog `what` goes
// into `text`, blank padded; a cancel leaves `text` as it was. Both are logged.
void scripted_text_answer(const QString& what, std::string& text) {
    const auto answer = widget_detail::script::take_answer(what);
    if (!answer) {
        widget_detail::script::log(what + QStringLiteral(" -> cancel"));
        return;
    }
    widget_detail::store_blank_padded(*answer, text);
    widget_detail::script::log(what + QStringLiteral(" -> %1").arg(quoted(widget_detail::cut_trailing_blanks(text))));
}

}  // namespace

namespace {

// A modal message box with `icon`; `kind` names it in the scripted log.
void message_box(const std::string& text, QMessageBox::Icon icon, const char* kind) {
    const QString message = widget_detail::cut_trailing_blanks(text);
    if (widget_detail::script::active()) {
        const QString what = QStringLiteral("dialog %1 %2").arg(QLatin1String(kind), quoted(message));
        const auto answer = widget_detail::script::take_answer(what);
        widget_detail::script::log(what + (answer ? QStringLiteral(" -> ok") : QStringLiteral(" -> cancel")));
        return;
    }
    widget_detail::application();
    QMessageBox box(icon, dialog_title(), message, QMessageBox::Ok, dialog_parent());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

void dwgmsg(const std::string& text) { message_box(text, QMessageBox::Information, "message"); }

void show_warning(const std::string& text) { message_box(text, QMessageBox::Warning, "warning"); }

void dwglis(const std::string& title, const std::string& list, int& selection) {
    const QString heading = widget_detail::cut_trailing_blanks(title);
    const QStringList items = widget_detail::list_items(list);
    const int preset = selection;
    if (widget_detail::script::active()) {
        const QString what = QStringLiteral("dialog list %1 %2 preset %3")
                                 .arg(quoted(heading), quoted(items.join(QLatin1Char('|'))))
                                 .arg(preset);
        const auto answer = widget_detail::script::take_answer(what);
        if (!answer) {
            widget_detail::script::log(what + QStringLiteral(" -> cancel %1").arg(preset));
            return;
        }
        bool number = false;
        int chosen = answer->trimmed().toInt(&number);
        if (!number) chosen = static_cast<int>(items.indexOf(answer->trimmed())) + 1;
        if (chosen < 1 || chosen > items.size())
            widget_detail::script::fail(what + QStringLiteral(": the answer \"%1\" names no item").arg(*answer));
        selection = chosen;
        widget_detail::script::log(what + QStringLiteral(" -> %1").arg(selection));
        return;
    }
    widget_detail::application();
    QDialog dialog(dialog_parent());
    dialog.setWindowTitle(dialog_title());
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(heading, &dialog));
    auto* view = new QListWidget(&dialog);
    view->addItems(items);
    if (preset >= 1 && preset <= items.size()) view->setCurrentRow(preset - 1);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(view, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() == QDialog::Accepted && view->currentRow() >= 0) selection = view->currentRow() + 1;
}

void dwgtxt(const std::string& prompt, std::string& text) {
    const QString label = widget_detail::cut_trailing_blanks(prompt);
    const QString shown = widget_detail::cut_trailing_blanks(text);
    if (widget_detail::script::active()) {
        const QString what = QStringLiteral("dialog text %1 %2").arg(quoted(label), quoted(shown));
        scripted_text_answer(what, text);
        return;
    }
    widget_detail::application();
    bool ok = false;
    const QString answer =
        QInputDialog::getText(dialog_parent(), dialog_title(), label, QLineEdit::Normal, shown, &ok);
    if (ok) widget_detail::store_blank_padded(answer, text);
}

void dwgfil(const std::string& title, std::string& file, const std::string& mask) {
    const QString heading = widget_detail::cut_trailing_blanks(title);
    const QString shown = widget_detail::cut_trailing_blanks(file);
    const QString pattern = QString::fromStdString(mask).trimmed();
    if (widget_detail::script::active()) {
        const QString what =
            QStringLiteral("dialog file %1 %2 %3").arg(quoted(heading), quoted(pattern), quoted(shown));
        scripted_text_answer(what, file);
        return;
    }
    widget_detail::application();
    QString filter;
    if (!pattern.isEmpty()) filter = QStringLiteral("%1 (%1);;").arg(pattern);
    filter += QStringLiteral("All files (*)");
    const QString start = shown.trimmed().isEmpty() ? QDir::currentPath() : shown.trimmed();
    const QString chosen = QFileDialog::getOpenFileName(dialog_parent(), heading, start, filter);
    if (!chosen.isEmpty()) widget_detail::store_blank_padded(QDir::toNativeSeparators(chosen), file);
}

}  // namespace kit
