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
namespace vostik::fileio {

void INSTALL_INTERRUPT_HANDLER();

}  // namespace vostik::fileio
