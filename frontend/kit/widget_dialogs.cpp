// Modal dialogs: dwgmsg (and show_warning), confirm, dwglis, dwgtxt and
// dwgfil. OK hands the answer back; Cancel, the Escape key or the dialog's
// close box cancel it, and the caller is told so. In scripted mode the
// same dialogs are shown and the script's answer acts on them as a user
// would, so a cancel from the script ends the dialog exactly as a user's;
// every dialog is logged with its outcome.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widget_script.h"
#include "frontend/kit/widgets.h"

namespace kit {

namespace {

namespace script = widget_detail::script;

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

// How the script ends a shown dialog: `fill` puts the answer text in,
// `accept` ends the dialog with OK.
struct ScriptedAnswer {
    std::function<void(const QString&)> fill;
    std::function<void()> accept;
};

// What a user does to cancel, done by the script on the shown `dialog`.
void cancel_as_user(QDialog* dialog, script::Answer::Kind kind, const QString& what) {
    switch (kind) {
        case script::Answer::Kind::CANCEL_ESCAPE: {
            QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            if (dialog->isVisible()) QCoreApplication::sendEvent(target, &release);
            break;
        }
        case script::Answer::Kind::CANCEL_BUTTON: {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
            if (!cancel) script::fail(what + QStringLiteral(": the dialog has no Cancel button"));
            cancel->click();
            break;
        }
        case script::Answer::Kind::CANCEL_CLOSE:
            dialog->close();
            break;
        case script::Answer::Kind::TEXT:
            break;
    }
}

// Shows `dialog` modal until it ends and gives what exec() returned. In
// scripted mode the script's answer for `what` acts on the dialog once it
// is shown (`scripted` says how an answer goes in); `cancelled` tells
// whether the script cancelled it.
int run_modal(QDialog& dialog, const QString& what, const ScriptedAnswer& scripted, bool* cancelled = nullptr) {
    dialog.setWindowTitle(dialog_title());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (script::active()) {
        const script::Answer answer = script::take_answer(what);
        if (cancelled) *cancelled = answer.cancel();
        QTimer::singleShot(0, &dialog, [&dialog, answer, what, &scripted] {
            for (const QString& file : answer.snapshots) script::dialog_snapshot(&dialog, file);
            if (answer.cancel()) {
                cancel_as_user(&dialog, answer.kind, what);
            } else {
                if (scripted.fill) scripted.fill(answer.text);
                scripted.accept();
            }
            // A dialog still open has ignored what was done to it.
            if (dialog.isVisible()) script::fail(what + QStringLiteral(": the dialog did not end"));
        });
    }
    return dialog.exec();
}

// A modal message box with `icon`; `kind` names it in the scripted log.
void message_box(const std::string& text, QMessageBox::Icon icon, const char* kind) {
    const QString message = widget_detail::cut_trailing_blanks(text);
    widget_detail::application();
    QMessageBox box(icon, dialog_title(), message, QMessageBox::Ok, dialog_parent());
    const QString what = QStringLiteral("dialog %1 %2").arg(QLatin1String(kind), quoted(message));
    bool cancelled = false;
    run_modal(box, what, {nullptr, [&box] { box.button(QMessageBox::Ok)->click(); }}, &cancelled);
    // A message box has nothing to answer: the log says what the script did.
    script::log(what + (cancelled ? QStringLiteral(" -> cancel") : QStringLiteral(" -> ok")));
}

void log_outcome(const QString& what, bool answered, const QString& answer) {
    script::log(what + (answered ? QStringLiteral(" -> %1").arg(answer) : QStringLiteral(" -> cancel")));
}

}  // namespace

void dwgmsg(const std::string& text) { message_box(text, QMessageBox::Information, "message"); }

void show_warning(const std::string& text) { message_box(text, QMessageBox::Warning, "warning"); }

bool confirm(const std::string& text) {
    const QString message = widget_detail::cut_trailing_blanks(text);
    widget_detail::application();
    QMessageBox box(QMessageBox::Question, dialog_title(), message, QMessageBox::Ok | QMessageBox::Cancel,
                    dialog_parent());
    box.setDefaultButton(QMessageBox::Ok);
    const QString what = QStringLiteral("dialog question %1").arg(quoted(message));
    run_modal(box, what, {nullptr, [&box] { box.button(QMessageBox::Ok)->click(); }});
    const bool ok = box.clickedButton() == box.button(QMessageBox::Ok);
    log_outcome(what, ok, QStringLiteral("ok"));
    return ok;
}

bool dwglis(const std::string& title, const std::string& list, int& selection) {
    const QString heading = widget_detail::cut_trailing_blanks(title);
    const QStringList items = widget_detail::list_items(list);
    const int preset = selection;
    const QString what = QStringLiteral("dialog list %1 %2 preset %3")
                             .arg(quoted(heading), quoted(items.join(QLatin1Char('|'))))
                             .arg(preset);
    widget_detail::application();
    QDialog dialog(dialog_parent());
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
    const auto fill = [&](const QString& answer) {
        // The item's number or its text.
        bool number = false;
        int chosen = answer.trimmed().toInt(&number);
        if (!number) chosen = static_cast<int>(items.indexOf(answer.trimmed())) + 1;
        if (chosen < 1 || chosen > items.size())
            script::fail(what + QStringLiteral(": the answer \"%1\" names no item").arg(answer));
        view->setCurrentRow(chosen - 1);
    };
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const bool answered =
        run_modal(dialog, what, {fill, [ok] { ok->click(); }}) == QDialog::Accepted && view->currentRow() >= 0;
    if (answered) selection = view->currentRow() + 1;
    log_outcome(what, answered, QString::number(selection));
    return answered;
}

bool dwgtxt(const std::string& prompt, std::string& text) {
    const QString label = widget_detail::cut_trailing_blanks(prompt);
    const QString shown = widget_detail::cut_trailing_blanks(text);
    const QString what = QStringLiteral("dialog text %1 %2").arg(quoted(label), quoted(shown));
    widget_detail::application();
    QInputDialog dialog(dialog_parent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(label);
    dialog.setTextValue(shown);
    const ScriptedAnswer scripted{[&dialog](const QString& a) { dialog.setTextValue(a); },
                                  [&dialog] { dialog.accept(); }};
    const bool answered = run_modal(dialog, what, scripted) == QDialog::Accepted;
    if (answered) widget_detail::store_blank_padded(dialog.textValue(), text);
    log_outcome(what, answered, quoted(widget_detail::cut_trailing_blanks(text)));
    return answered;
}

bool dwgfil(const std::string& title, std::string& file, const std::string& mask) {
    const QString heading = widget_detail::cut_trailing_blanks(title);
    const QString shown = widget_detail::cut_trailing_blanks(file);
    const QString pattern = QString::fromStdString(mask).trimmed();
    const QString what = QStringLiteral("dialog file %1 %2 %3").arg(quoted(heading), quoted(pattern), quoted(shown));
    widget_detail::application();
    QString filter;
    if (!pattern.isEmpty()) filter = QStringLiteral("%1 (%1);;").arg(pattern);
    filter += QStringLiteral("All files (*)");
    const QString start = shown.trimmed().isEmpty() ? QDir::currentPath() : shown.trimmed();
    QFileDialog dialog(dialog_parent(), heading, start, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The script names a path as it stands, which need not exist here: it is
    // taken as chosen, past the dialog's own test that the file exists.
    std::optional<QString> scripted_path;
    if (script::active()) dialog.setOption(QFileDialog::DontUseNativeDialog);
    const ScriptedAnswer scripted{[&scripted_path](const QString& a) { scripted_path = a; },
                                  [&dialog] { dialog.QDialog::accept(); }};
    const bool answered = run_modal(dialog, what, scripted) == QDialog::Accepted;
    if (answered) {
        const QString chosen = scripted_path ? *scripted_path : dialog.selectedFiles().value(0);
        widget_detail::store_blank_padded(QDir::toNativeSeparators(chosen), file);
    }
    log_outcome(what, answered, quoted(widget_detail::cut_trailing_blanks(file)));
    return answered;
}

}  // namespace kit
