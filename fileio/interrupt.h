#pragma once
// Console interrupt. Control-C (SIGINT), the quit key (SIGQUIT, the
// counterpart of control-BREAK) and the loss of the terminal (SIGHUP, the
// closing of the console window) end the run through an async-signal-safe
// handler: it writes
//     forrtl: error (200): program aborting due to control-C event
// (control-BREAK, window-CLOSE) to standard error, hands every buffered
// record to its file, closes the files and ends the process with status
// 128 + the signal number (130 for control-C), never 0, so a script or the
// front end can tell an interrupted run from a finished one.
// A request to terminate (SIGTERM: "termination-request", status 143) and a
// write beyond the process's file-size limit (SIGXFSZ: "file-size-limit",
// status 153) end the run the same way, so the run log and every file
// written so far are kept up to their last whole buffer. So does every
// other signal whose default action would end the process and that can be
// caught (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL,
// SIGPWR, SIGSTKFLT and the real-time signals), its event being the
// signal's name ("SIGUSR1", "SIGRTMIN+3"): no signal ends a run without the
// reason in the run log.
//
// Two stretches of a run are kept whole. While the run log is created and
// its start written (HeldSignals), these signals wait, so that a run ended
// by one leaves a log with its start and the reason, never an empty file in
// place of the previous log. Once the run has begun to write the end lines
// of a normal end (BEGIN_NORMAL_END), no signal ends it any more: a log that
// says "Normal Termination" always goes with exit status 0.
#include <signal.h>

namespace vostik::fileio {

// Installs the handler. The signals it reports are let through in the
// calling thread (a mask inherited from the parent is lifted) and a normal
// end begun earlier in this process is forgotten.
void INSTALL_INTERRUPT_HANDLER();

// Holds back the signals the handler reports in the calling thread while it
// lives; one that arrives meanwhile is reported when the object goes away.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t saved_;  // the thread's mask before
};

// From here the program ends by its own exit: the signals the handler
// reports are held back in the calling thread until the process ends, and
// one that reaches another thread waits there for the exit. When a handler
// has already begun to end the program, this waits for it to do so.
void BEGIN_NORMAL_END();

}  // namespace vostik::fileio
