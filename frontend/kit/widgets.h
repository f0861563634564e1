#pragma once
// The widget half of the kit: the main window, its widgets and menus, modal
// dialogs and the getters of widget values, on Qt 6 Widgets.
//
// Conventions shared by every call:
// - Texts lose their trailing blanks (leading blanks are kept); keywords are
//   upper-cased; a list text separates its items with "|", and selections
//   count from 1.
// - Widgets get positive integer ids in the order they are made and are
//   never removed while the window lives. A call with an id that names no
//   widget (or the wrong kind of widget) shows the kit's error box and does
//   nothing.
// - Before wgini, swgtit, swgpop, swgsiz and swgpos set up the main window.
//   After it, swgsiz, swgpos and swgwin set position and size (pixels) of the
//   widgets made next directly on a "FORM" parent, and swgfnt and swgclr set
//   font and colours of the widgets made next. Children of "VERT" and "HORI"
//   containers are stacked by their container instead.
// - wgfin shows the window and runs the callbacks one at a time on the one
//   thread until the main window is closed, then returns. The quit button
//   ends the process at once with status 0.
// - Dialogs are modal. A dialog that asks for something tells its caller
//   whether it was answered (OK) or cancelled (its Cancel button, the Escape
//   key or its close box); a cancelled dialog leaves its arguments as they
//   were, and the caller ends the action it belongs to.
//
// Scripted mode: with VOSTIK_GUI_SCRIPT naming a script file, wgfin runs the
// script's actions in place of a user and every dialog takes its answer from
// the script (see widget_script.h for the syntax); VOSTIK_GUI_LOG names the
// file that records actions, dialogs and answers (standard output without it).
#include <functional>
#include <string>

namespace kit {

// Window set-up, before wgini.
void swgtit(const std::string& title);     // title of the main window
void swgpop(const std::string& option);    // "NOQUIT", "NOHELP" (or "QUIT", "HELP"):
                                           // the kit's own menus of the menu bar
// Position and size: of the main window before wgini, of the next widgets after.
void swgsiz(int width, int height);
void swgpos(int x, int y);
void swgwin(int x, int y, int width, int height);
// Font of the next widgets: family with an optional " Bold"/" Italic", size
// in pixels; blanks around the family are ignored.
void swgfnt(const std::string& font, int size);
// Colour of the next widgets, components from 0 to 1: "FORE" (text), "BACK"
// (background), "PBAR" (progress bars).
void swgclr(float red, float green, float blue, const std::string& what);

// Widgets. Each returns the new widget's id.
int wgini(const std::string& layout);                          // main form: "FORM", "VERT", "HORI"
int wgbas(int parent, const std::string& layout);              // container: "FORM", "VERT", "HORI"
int wglab(int parent, const std::string& text);                // label
int wgtxt(int parent, const std::string& text);                // one-line editable text field
int wgbox(int parent, const std::string& list, int selection); // box of exclusive choices
int wgpbut(int parent, const std::string& label);              // push button
int wgquit(int parent);                                        // the kit's "Quit" button
int wgpop(int parent, const std::string& label);               // menu of the main menu bar
int wgapp(int menu, const std::string& label);                 // entry of a menu
int wgpbar(int parent, float xmin, float xmax, float xstep);   // progress bar
void swgval(int id, float value);                              // progress bar value
int wgdraw(int parent);                                        // drawing area of screen plots
// Starts a new layer on the "FORM" container `form`: the containers placed on
// it since the previous wgcover call on it (none at the first call) go off the
// screen with all they hold, so that what is built next at the same places is
// all a user sees. They are neither drawn nor reached by mouse or keyboard;
// their ids, the values the getters read and their callbacks stay.
void wgcover(int form);

// Events.
void swgcbk(int id, std::function<void()> routine);  // push button or menu entry
void wgfin();

// Modal dialogs.
void dwgmsg(const std::string& text);
// The same box with the warning icon, for what failed or was refused (dwgmsg
// carries the information icon). Logged as "dialog warning" in scripted mode.
void show_warning(const std::string& text);
// A question with OK and Cancel: true for OK, false when it was cancelled.
// Logged as "dialog question" in scripted mode.
[[nodiscard]] bool confirm(const std::string& text);
// The dialogs below give true when answered, false when cancelled.
// List dialog: `selection` holds the preset on entry and the chosen item on
// return; a cancel leaves it unchanged.
[[nodiscard]] bool dwglis(const std::string& title, const std::string& list, int& selection);
// Text dialog: `text` is shown as the default (trailing blanks cut) and
// receives the answer blank-padded or cut to its own length; a text of
// length 0 takes the answer at its own length. A cancel leaves it unchanged.
[[nodiscard]] bool dwgtxt(const std::string& prompt, std::string& text);
// File selection of an existing file: `file` as for dwgtxt; `mask` such as
// "*.proj".
[[nodiscard]] bool dwgfil(const std::string& title, std::string& file, const std::string& mask);

// Getters.
float gwgflt(int id);  // leading real number of a text field ("d" taken as "e"), else 0
int gwgint(int id);    // leading integer of a text field, else 0
int gwgbox(int id);    // selection of a box, from 1
// The whole text of a text field as it stands, leading and trailing blanks
// included (the getters above read only its leading number).
std::string field_text(int id);

// Replaces the text of a label or text field (a status line that a routine
// updates while it works). Logged in scripted mode when the text changes.
void set_widget_text(int id, const std::string& text);

// While a callback waits for work outside the program (a process it started),
// a BusyWindow keeps the window alive and the callback modal: keep_painted()
// handles what is pending for the window (painting, resizing, exposing) and
// drops every mouse and keyboard event and every attempt to close the main
// window, so no other routine starts before the callback ends. The wait
// cursor shows while it lives.
class BusyWindow {
public:
    BusyWindow();
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    void keep_painted();

private:
    class InputFilter;
    InputFilter* filter_;
};

}  // namespace kit
