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
//   answer TEXT         answer the next dialog: any text for a message box,
//                       the item number or item text for a list, the text
//                       for a text dialog, the path for a file dialog
//   cancel              cancel the next dialog
//   snapshot FILE       write a PNG image of the main window
//   dump                log every widget: id, kind, parent, geometry, text
//   echo TEXT           copy TEXT into the log
//   close               close the main window by its close control
//
// Actions run in order once the window is shown. A dialog takes the oldest
// queued answer; when none is queued it takes the next script line if that
// is an answer or cancel, so answers may stand before or after the action
// that opens the dialog. A dialog without an answer, an action that finds
// no widget, a malformed line and answers left over at the end all stop the
// program with status 3 and a message on standard error and in the log.
// The end of the script closes the window like "close".
#include <QString>
#include <optional>

namespace kit::widget_detail::script {

// True when VOSTIK_GUI_SCRIPT is set (read on first call).
bool active();

// Appends one line to the log.
void log(const QString& line);

// The next answer for a dialog described by `what` (for the log and for the
// failure message): the answer text, or nullopt for Cancel. Stops the
// program when no answer is queued.
std::optional<QString> take_answer(const QString& what);

// Runs the script's actions; called by wgfin once the window is shown.
void run();

// Stops the program with status 3 after logging `why`.
[[noreturn]] void fail(const QString& why);

// Ends the process at once with `status` after flushing the log and stdio.
[[noreturn]] void end_process(int status);

}  // namespace kit::widget_detail::script
