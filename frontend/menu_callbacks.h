#pragma once
// The routines behind the entries of the main window's menus. Like every
// callback of the front end they take no argument and return nothing; they
// run one at a time on the front end's one thread inside the kit's event loop.

namespace vostik {

// "Project" menu.
void NEW_PROJ();  // "New project"
// "Existing project": reopens the project file of the working directory that
// has the chosen file's name. A file chosen in another folder is refused when
// the working directory holds a file of that name, which would be read in its
// place and saved over by the next run.
void OLD_PROJ();

// "Help" menu.
void HELP_INP();  // "Input": opens Help_Input.txt of the working directory
void HELP_OUT();  // "Output": does nothing
void HELP_COV();  // "covariance": opens Variograms.pdf of the working directory

// Opens `document` of the working directory with the desktop's opener
// (xdg-open, started with an argument vector, no shell) and waits until the
// opener returns. A missing document, or an opener that cannot be started or
// fails, gets a warning naming the file's full path and, when the desktop
// has nothing to show it with, that no `kind` of program ("text viewer",
// "PDF viewer") is set up; the front end goes on either way.
void open_help_document(const char* document, const char* kind);

}  // namespace vostik
