// Scripted mode: runs the actions of the file that VOSTIK_GUI_SCRIPT names
// in place of a user, answers the dialogs from it and logs what happens.
#include "frontend/kit/widget_script.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_registry.h"

namespace kit::widget_detail::script {

namespace {

// A queued line meant for a dialog: an answer, a cancel or a snapshot.
struct DialogLine {
    // The word is one of "answer", "cancel" or "dialog-snapshot"; the argument is the rest of the
    // line exactly as split returns it, untrimmed.
    QString word, argument;
};

// One per process, built by load. The cursor is shared by run and take_answer, so a dialog opened
// during an action can consume the script lines that follow that action.
struct ScriptState {
    QString path;                          // script loaded from
    QStringList lines;
    int cursor = 0;                        // next line to run
    std::deque<DialogLine> answers;        // lines for the dialogs to come
    // Either stdout or a file opened by log; log_is_file says whether it must be closed when
    // VOSTIK_GUI_LOG changes.
    std::FILE* log = nullptr;
    QString log_path;
    bool log_is_file = false;
};

ScriptState& script_state() {
    static ScriptState s;
    return s;
}

// Gives an empty string when the variable is unset.
QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Loads the script when VOSTIK_GUI_SCRIPT names a file not loaded yet.
void load() {
    ScriptState& s = script_state();
    const QString path = env("VOSTIK_GUI_SCRIPT");
    // The file is re-read only when the variable names a different path. Calling active() again
    // with the same path keeps the cursor and the queued answers.
    if (path.isEmpty() || path == s.path) return;
    // Clears the cursor, the queued answers and the log fields together with the old lines.
    s = ScriptState{};
    s.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "vostik_gui: cannot read the script file \"%s\" (VOSTIK_GUI_SCRIPT)\n",
                     path.toLocal8Bit().constData());
        std::fflush(stderr);
        // _Exit skips static destructors and Qt teardown; status 3 matches the status of every
        // other script failure.
        std::_Exit(3);
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        s.lines.append(line);
    }
}

// Both run and take_answer's lookahead treat blank lines and lines whose first non-blank character
// is '#' as comments.
bool skipped(const QString& line) {
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char('#'));
}

// Action word and argument of a line: the argument is what follows the word
// and one blank, kept as it stands.
std::pair<QString, QString> split(const QString& line) {
    // Only a space separates the word from the argument. For "  type 3  a b" the word is "type"
    // and the argument is "3  a b". For "dump\t" the whole trimmed body "dump" is the word.
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace()) ++start;
    const QString body = line.mid(start);
    const qsizetype blank = body.indexOf(QLatin1Char(' '));
    if (blank < 0) return {body.trimmed(), QString()};
    return {body.left(blank), body.mid(blank + 1)};
}

// Ids are 1-based; callers pass ids that parse_id has already checked.
WidgetEntry& entry_of(int id) { return state().widgets[static_cast<std::size_t>(id) - 1]; }

// fail does not return, so this function returns only ids of existing entries. "0", "abc" or an id
// past the table end stop the script.
int parse_id(const QString& text, const QString& line) {
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id < 1 || static_cast<std::size_t>(id) > state().widgets.size())
        fail(QStringLiteral("no widget with the id \"%1\" in: %2").arg(text, line));
    return id;
}

// The text comes from the first widget class that matches, or else the menu title or the action
// text. The log line holds the id, kind_name, the parent id, an optional " x,y wxh" and the quoted
// text.
QString describe(int id) {
    const WidgetEntry& e = entry_of(id);
    QString text;
    if (auto* field = qobject_cast<QLineEdit*>(e.widget.data())) text = field->text();
    else if (auto* label = qobject_cast<QLabel*>(e.widget.data())) text = label->text();
    else if (auto* button = qobject_cast<QPushButton*>(e.widget.data())) text = button->text();
    else if (auto* box = dynamic_cast<ChoiceBox*>(e.widget.data())) text = QString::number(box->selection());
    else if (auto* bar = qobject_cast<QProgressBar*>(e.widget.data())) text = QString::number(bar->value());
    else if (e.menu) text = e.menu->title();
    else if (e.action) text = e.action->text();
    QString geometry;
    QWidget* form = state().window ? state().window->centralWidget() : nullptr;
    // Only widgets on the main form get a geometry; menus and menu entries have none.
    if (e.widget && form && (e.widget == form || form->isAncestorOf(e.widget))) {
        // Position on the main form, as the program gave it.
        const QPoint at = e.widget->mapTo(form, QPoint(0, 0));
        geometry = QStringLiteral(" %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(e.widget->width()).arg(e.widget->height());
    }
    return QStringLiteral("widget %1 %2 parent %3%4 \"%5\"")
        .arg(id)
        .arg(QLatin1String(kind_name(e.kind)))
        .arg(e.parent)
        .arg(geometry, text);
}

void choose_menu(const QString& argument, const QString& line) {
    const qsizetype slash = argument.indexOf(QLatin1Char('/'));
    if (slash < 0) fail(QStringLiteral("expected MENU/ENTRY in: %1").arg(line));
    const QString menu_title = argument.left(slash).trimmed();
    const QString entry_label = argument.mid(slash + 1).trimmed();
    const auto& widgets = state().widgets;
    // Searches from the newest entry back and looks only at the first menu whose trimmed title
    // matches. If that menu lacks the entry, the script fails instead of trying older menus with
    // the same title.
    for (std::size_t m = widgets.size(); m-- > 0;) {
        if (widgets[m].kind != WidgetKind::Menu || !widgets[m].menu) continue;
        if (widgets[m].menu->title().trimmed() != menu_title) continue;
        for (std::size_t e = widgets.size(); e-- > 0;) {
            // A menu entry's parent is its menu's id, which is the index m plus 1.
            if (widgets[e].kind == WidgetKind::MenuEntry && widgets[e].parent == static_cast<int>(m + 1) &&
                widgets[e].action && widgets[e].action->text().trimmed() == entry_label) {
                QAction* action = widgets[e].action;
                // Activates the entry as a user choosing it would; the action's signal handling
                // decides what runs.
                action->trigger();
                return;
            }
        }
        fail(QStringLiteral("menu \"%1\" has no entry \"%2\"").arg(menu_title, entry_label));
    }
    fail(QStringLiteral("no menu \"%1\"").arg(menu_title));
}

void press(const QString& label) {
    const auto& widgets = state().widgets;
    // Newest first, so the most recent button with the label wins; the quit button is searched
    // too, and labels are compared trimmed.
    for (std::size_t i = widgets.size(); i-- > 0;) {
        const WidgetEntry& e = widgets[i];
        if (e.kind != WidgetKind::Button && e.kind != WidgetKind::Quit) continue;
        auto* button = qobject_cast<QPushButton*>(e.widget.data());
        if (button && button->text().trimmed() == label.trimmed()) {
            // click() emits the same signals a real mouse click does.
            button->click();
            return;
        }
    }
    fail(QStringLiteral("no push button \"%1\"").arg(label.trimmed()));
}

void type_text(const QString& argument, const QString& line) {
    const qsizetype blank = argument.indexOf(QLatin1Char(' '));
    // The ID ends at the first space and everything after that space is the new text, blanks
    // included. "type 5" with no text empties the field.
    const int id = parse_id(blank < 0 ? argument : argument.left(blank), line);
    auto* field = qobject_cast<QLineEdit*>(entry_of(id).widget.data());
    // Both the entry kind and the actual widget class must agree before the text is replaced.
    if (entry_of(id).kind != WidgetKind::Text || !field) fail(QStringLiteral("widget %1 is no text field in: %2").arg(id).arg(line));
    field->setText(blank < 0 ? QString() : argument.mid(blank + 1));
}

void select_choice(const QString& argument, const QString& line) {
    // Runs of spaces are tolerated, but exactly two tokens are required.
    const QStringList parts = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2) fail(QStringLiteral("expected select ID N in: %1").arg(line));
    const int id = parse_id(parts[0], line);
    auto* box = dynamic_cast<ChoiceBox*>(entry_of(id).widget.data());
    bool ok = false;
    const int n = parts[1].toInt(&ok);
    if (!box) fail(QStringLiteral("widget %1 is no box in: %2").arg(id).arg(line));
    // Choices are 1-based: a box with 3 items accepts 1 to 3.
    if (!ok || n < 1 || n > box->count()) fail(QStringLiteral("box %1 has no choice \"%2\"").arg(id).arg(parts[1]));
    box->select(n);
}

void snapshot(const QString& file) {
    QMainWindow* window = state().window;
    if (!window) fail(QStringLiteral("snapshot: no main window"));
    // Lets pending layout and paint work finish so the image shows the current state.
    QCoreApplication::processEvents();
    if (file.trimmed().isEmpty() || !window->grab().save(file.trimmed(), "PNG"))
        fail(QStringLiteral("snapshot: cannot write \"%1\"").arg(file.trimmed()));
}

bool for_dialog(const QString& word) {
    return word == QLatin1String("answer") || word == QLatin1String("cancel") ||
           word == QLatin1String("dialog-snapshot");
}

// The way of cancelling that a cancel line names; stops the program for an
// unknown one.
Answer::Kind cancel_kind(const QString& argument, const QString& line) {
    const QString how = argument.trimmed();
    // An empty argument means the Escape key.
    if (how.isEmpty() || how == QLatin1String("esc")) return Answer::Kind::CANCEL_ESCAPE;
    if (how == QLatin1String("button")) return Answer::Kind::CANCEL_BUTTON;
    if (how == QLatin1String("close")) return Answer::Kind::CANCEL_CLOSE;
    fail(QStringLiteral("cancel takes esc, button or close, not \"%1\" in: %2").arg(how, line));
}

}  // namespace

bool active() {
    // The environment is checked first, so nothing is loaded when the variable is unset.
    if (qgetenv("VOSTIK_GUI_SCRIPT").isEmpty()) return false;
    load();
    return true;
}

void log(const QString& line) {
    if (!active()) return;
    ScriptState& s = script_state();
    const QString path = env("VOSTIK_GUI_LOG");
    // The target is reopened whenever VOSTIK_GUI_LOG changes value. Mode "w" truncates the file on
    // each reopen, and an empty value means stdout.
    if (!s.log || path != s.log_path) {
        if (s.log && s.log_is_file) std::fclose(s.log);
        s.log_path = path;
        s.log_is_file = !path.isEmpty();
        s.log = s.log_is_file ? std::fopen(path.toLocal8Bit().constData(), "w") : stdout;
        if (!s.log) {
            std::fprintf(stderr, "vostik_gui: cannot write the log file \"%s\" (VOSTIK_GUI_LOG)\n",
                         path.toLocal8Bit().constData());
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
    std::fprintf(s.log, "%s\n", line.toUtf8().constData());
    // Each line is flushed at once, so the log is complete even when the process ends through
    // _Exit.
    std::fflush(s.log);
}

// The loop gathers dialog-snapshot lines into the answer until an answer or a cancel arrives. For
// example, a queue of [dialog-snapshot a.png, answer 42] gives snapshots ["a.png"] and text "42".
Answer take_answer(const QString& what) {
    ScriptState& s = script_state();
    Answer a;
    for (;;) {
        DialogLine next;
        if (!s.answers.empty()) {
            next = s.answers.front();
            s.answers.pop_front();
        } else {
            // The next script line may be the answer, written after the action.
            int i = s.cursor;
            while (i < s.lines.size() && skipped(s.lines[i])) ++i;
            if (i >= s.lines.size()) fail(what + QStringLiteral(": no answer queued"));
            const auto [word, argument] = split(s.lines[i]);
            if (!for_dialog(word)) fail(what + QStringLiteral(": no answer queued"));
            s.cursor = i + 1;
            next = DialogLine{word, argument};
        }
        if (next.word == QLatin1String("dialog-snapshot")) {
            a.snapshots.append(next.argument.trimmed());
            continue;
        }
        if (next.word == QLatin1String("cancel")) {
            // The line is rebuilt only for the failure message. Queued cancels were already
            // checked in run; cancels found by lookahead are checked here.
            a.kind = cancel_kind(next.argument, QStringLiteral("cancel ") + next.argument);
        } else {
            a.kind = Answer::Kind::TEXT;
            // The argument is not trimmed, so blanks beyond the single separator stay in the
            // answer.
            a.text = next.argument;
        }
        return a;
    }
}

void dialog_snapshot(QWidget* dialog, const QString& file) {
    QCoreApplication::processEvents();
    QImage image;
    if (QMainWindow* window = state().window) image = window->grab().toImage();
    const QImage shown = dialog->grab().toImage();
    // Without a main window the canvas is just the dialog's size.
    if (image.isNull()) image = QImage(shown.size(), QImage::Format_RGB32);
    // Converting to one fixed format lets QPainter draw on the image whatever format grab
    // produced.
    image = image.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&image);
        // Centres the dialog: a window of 800x600 and a dialog of 300x200 give (250,200). The
        // frame extends 2 pixels beyond the dialog on every side.
        const QPoint at((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2);
        // A dark frame, as a window manager draws it around the dialog.
        painter.fillRect(QRect(at - QPoint(2, 2), shown.size() + QSize(4, 4)), Qt::darkGray);
        painter.drawImage(at, shown);
    }
    if (file.isEmpty() || !image.save(file, "PNG"))
        fail(QStringLiteral("dialog-snapshot: cannot write \"%1\"").arg(file));
}

void fail(const QString& why) {
    const QString text = QStringLiteral("script failed: %1").arg(why);
    // The message goes to standard error first; log() does nothing when scripted mode is off.
    std::fprintf(stderr, "vostik_gui: %s\n", text.toLocal8Bit().constData());
    log(text);
    end_process(3);
}

void end_process(int status) {
    // fflush(nullptr) flushes every output stream, the log file included, before _Exit skips all
    // cleanup.
    std::fflush(nullptr);
    std::_Exit(status);
}

// Dialog lines are queued rather than run. Every other action is logged before it executes, and
// pending events are processed after it.
void run() {
    ScriptState& s = script_state();
    log(QStringLiteral("script %1").arg(s.path));
    while (s.cursor < s.lines.size()) {
        // The cursor moves past the line before the action runs, so a dialog the action opens
        // looks ahead from the following line.
        const QString line = s.lines[s.cursor++];
        if (skipped(line)) continue;
        const auto [word, argument] = split(line);
        if (for_dialog(word)) {
            // A bad HOW stops the script at this line rather than later, when a dialog takes it.
            if (word == QLatin1String("cancel")) cancel_kind(argument, line);  // a bad one stops here
            s.answers.push_back(DialogLine{word, argument});
            continue;
        }
        // "close" ends the loop without being logged here; the checks below then reject any queued
        // answer or non-comment line left over.
        if (word == QLatin1String("close")) break;
        log(line.trimmed());
        if (word == QLatin1String("menu")) choose_menu(argument, line);
        else if (word == QLatin1String("press")) press(argument);
        else if (word == QLatin1String("type")) type_text(argument, line);
        else if (word == QLatin1String("select")) select_choice(argument, line);
        else if (word == QLatin1String("snapshot")) snapshot(argument);
        else if (word == QLatin1String("dump")) {
            for (std::size_t id = 1; id <= state().widgets.size(); ++id) log(describe(static_cast<int>(id)));
        } else if (word == QLatin1String("echo")) {
            // logged above
        } else {
            fail(QStringLiteral("unknown action \"%1\"").arg(word));
        }
        // Lets the signals, callbacks and repaints triggered by the action run before the next
        // line.
        QCoreApplication::processEvents();
    }
    if (!s.answers.empty()) fail(QStringLiteral("%1 queued answer(s) left unused").arg(s.answers.size()));
    for (int i = s.cursor; i < s.lines.size(); ++i)
        if (!skipped(s.lines[i])) fail(QStringLiteral("lines after close: %1").arg(s.lines[i].trimmed()));
    log(QStringLiteral("close"));
    // Ends the run the same way whether "close" was written or the script simply ran out of lines.
    if (state().window) state().window->close();
}

}  // namespace kit::widget_detail::script
