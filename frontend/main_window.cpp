// The main window, and the routines of its "Help" menu: "Input" and
// "covariance" open their document with the desktop's opener, "Output" does
// nothing.
#include "frontend/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <chrono>

#include "frontend/detached_opener.h"
#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"
#include "frontend/menu_callbacks.h"
#include "frontend/shared_state.h"

namespace vostik {

void main_window() {
    kit::swgsiz(1200, 700);
    kit::swgpos(20, 10);
    kit::swgtit("QZ_GUI");
    kit::swgpop("NOQUIT");
    kit::swgpop("NOHELP");
    MYDATA::WindowIds& ids = MYDATA::WINDOW_IDS;
    ids.MAIN_FORM = kit::wgini("FORM");
    kit::swgfnt(" Arial Bold", 16);

    // Left container, never filled.
    kit::swgwin(10, 10, 200, 100);
    ids.LEFT_BOX = kit::wgbas(ids.MAIN_FORM, "VERT");

    // Right container with the drawing area of every screen plot.
    kit::swgwin(460, 10, 600, 100);
    ids.RIGHT_BOX = kit::wgbas(ids.MAIN_FORM, "VERT");
    ids.DRAW_AREA = kit::wgdraw(ids.RIGHT_BOX);
    kit::setxid(ids.DRAW_AREA, "widget");
}

namespace {
// The desktop's opener: it hands a document to the program the user's desktop
// associates with its type (a text editor, a PDF viewer).
constexpr const char* OPENER = "xdg-open";
// How long the window waits for the opener: an opener that finds no viewer
// fails within it; one still running then is showing the document (or asking
// the user about it) and is left to run on its own.
constexpr std::chrono::milliseconds OPENER_WAIT{1000};
}  // namespace

void open_help_document(const char* document, const char* kind) {
    const QString name = QString::fromUtf8(document);
    const QFileInfo file(QDir::current(), name);
    if (!file.isFile()) {
        kit::show_warning(QStringLiteral("The help document %1 is not in the working directory %2.")
                              .arg(name, QDir::currentPath())
                              .toStdString());
        return;
    }
    const QString path = file.absoluteFilePath();
    // Program and document as separate arguments: no command line is built
    // and no shell sees the name. The viewer is not waited for: the window
    // goes on at once, whatever the viewer does, and only an opener that
    // fails right away is heard.
    OpenerOutcome opened;
    {
        kit::BusyWindow busy;
        opened = open_detached({OPENER, path.toStdString()}, OPENER_WAIT, [&busy] { busy.keep_painted(); });
    }
    if (opened.kind == OpenerOutcome::Kind::NOT_STARTED) {
        kit::show_warning(QStringLiteral("%1 could not be shown: the desktop's opener %2 could not be started "
                                         "(%3), so no viewer is set up to open it. Open the file with a %4 of "
                                         "your choice.")
                              .arg(path, QString::fromLatin1(OPENER), QString::fromStdString(opened.error),
                                   QString::fromUtf8(kind))
                              .toStdString());
        return;
    }
    if (opened.kind == OpenerOutcome::Kind::ENDED && opened.status != 0) {
        const int status = opened.status;
        // xdg-open ends with 3 when no tool it needs is there and with 4 when
        // the desktop has no program for the file: nothing is set up to show
        // it. Other statuses are its own failures.
        const QString why = status == 3 || status == 4
                                ? QStringLiteral("no %1 is set up on this desktop to open it").arg(QString::fromUtf8(kind))
                                : QStringLiteral("the desktop's opener failed");
        kit::show_warning(QStringLiteral("%1 could not be shown: %2 (%3 ended with status %4). Open the file "
                                         "with a %5 of your choice.")
                              .arg(path, why, QString::fromLatin1(OPENER))
                              .arg(status)
                              .arg(QString::fromUtf8(kind))
                              .toStdString());
    }
}

void HELP_INP() { open_help_document("Help_Input.txt", "text viewer"); }

void HELP_OUT() {}

void HELP_COV() { open_help_document("Variograms.pdf", "PDF viewer"); }

}  // namespace vostik
