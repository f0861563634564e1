#pragma once
// Scripted mode: a file of actions stands in for the user so that the whole
// front end can be driven without a display (QT_QPA_PLATFORM=offscreen).
//
// VOSTIK_GUI_SCRIPT names the script; VOSTIK_GUI_LOG names the log file
// (without it the log goes to standard output). One action a line; blank
// lines and lines starting with "#" are skipped; the argument is the rest
// of the line after the action word and one blank.
//
//   menu MENU/ENTRY     choose ENTRY of the newest menu MENU
//   press LABEL         press the newest push button labelled LABEL
//                       (the quit button is labelled "Quit")
//   type ID TEXT        replace the text of text field ID by TEXT
//   select ID N         select choice N (from 1) of box ID
//   answer TEXT         answer the next dialog: any text for a message box
//                       or a question (its OK), the item number or item
//                       text for a list, the text for a text dialog, the
//                       path for a file dialog
//   cancel [HOW]        cancel the next dialog as a user does: HOW is "esc"
//                       (the default: the Escape key), "button" (its Cancel
//                       button) or "close" (its close box)
//   dialog-snapshot FILE  write a PNG image of the main window with the next
//                       dialog over it, as the dialog is shown
//   snapshot FILE       write a PNG image of the main window
//   dump                log every widget: id, kind, parent, geometry, text
//   echo TEXT           copy TEXT into the log
//   close               close the main window by its close control
//
// Actions run in order once the window is shown. A dialog takes the oldest
// queued answer; when none is queued it takes the next script line if that
// is an answer or cancel, so answers may stand before or after the action
// that opens the dialog. A dialog-snapshot goes with the answer after it.
// The dialog is shown as it is to a user, and the answer acts on it: the
// text is put in and OK pressed, or the dialog is cancelled by its Escape
// key, Cancel button or close box, so that the caller learns of it as it
// does from a user. A dialog without an answer, an action that finds
// no widget, a malformed line and answers left over at the end all stop the
// program with status 3 and a message on standard error and in the log.
// The end of the script closes the window like "close".
#include <QString>
#include <QStringList>

class QWidget;

namespace kit::widget_detail::script {

// True when VOSTIK_GUI_SCRIPT is set (read on first call).
bool active();

// Appends one line to the log.
void log(const QString& line);

// The script's answer to one dialog.
struct Answer {
    enum class Kind { TEXT, CANCEL_ESCAPE, CANCEL_BUTTON, CANCEL_CLOSE };
    Kind kind = Kind::TEXT;
    QString text;          // the answer of an answer line
    QStringList snapshots; // images to write of the dialog before it is answered
    bool cancel() const { return kind != Kind::TEXT; }
};

// The next answer for a dialog described by `what` (for the failure
// message). Stops the program when no answer is queued.
Answer take_answer(const QString& what);

// Writes `file`, a PNG image of the main window with `dialog` drawn over
// its middle (a dialog-snapshot). Stops the program when it cannot.
void dialog_snapshot(QWidget* dialog, const QString& file);

// Runs the script's actions; called by wgfin once the window is shown.
void run();

// Stops the program with status 3 after logging `why`.
[[noreturn]] void fail(const QString& why);

// Ends the process at once with `status` after flushing the log and stdio.
[[noreturn]] void end_process(int status);

}  // namespace kit::widget_detail::script
