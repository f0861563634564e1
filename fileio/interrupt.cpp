#include "fileio/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fileio/output_buffer.h"

namespace vostik::fileio {

namespace {

// The console interrupts, a request to terminate (kill, a shutdown) and a
// write beyond the file-size limit of the process (ulimit -f), each with
// its event; then every other signal whose default action ends the process
// and that a program may catch, named by its signal (the real-time signals
// are added when the handler is installed). Faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) are left to end the program as they do:
// after one, the buffers cannot be trusted. SIGPIPE is ignored (RUN_PROGRAM).
struct HandledSignal {
    int number;
    const char* event;
};
constexpr HandledSignal HANDLED_SIGNALS[] = {
    {SIGINT, "control-C"},        {SIGQUIT, "control-BREAK"},
    {SIGHUP, "window-CLOSE"},     {SIGTERM, "termination-request"},
    {SIGXFSZ, "file-size-limit"}, {SIGUSR1, "SIGUSR1"},
    {SIGUSR2, "SIGUSR2"},         {SIGALRM, "SIGALRM"},
    {SIGVTALRM, "SIGVTALRM"},     {SIGPROF, "SIGPROF"},
    {SIGXCPU, "SIGXCPU"},         {SIGPOLL, "SIGPOLL"},
    {SIGPWR, "SIGPWR"},           {SIGSTKFLT, "SIGSTKFLT"},
};

// The event of every signal number, set before any handler is installed
// and only read by the handler.
constexpr std::size_t EVENT_NAME_SIZE = 24;
char event_names[NSIG][EVENT_NAME_SIZE];

constexpr bool events_fit() {
    for (const HandledSignal& h : HANDLED_SIGNALS)
        if (std::char_traits<char>::length(h.event) >= EVENT_NAME_SIZE) return false;
    return true;
}
static_assert(events_fit(), "an event name longer than its slot");

void write_all(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t k = ::write(STDERR_FILENO, text, n);
        if (k <= 0) return;
        text += k;
        n -= static_cast<std::size_t>(k);
    }
}

// Who ends the program: nobody yet, the first signal to reach the handler
// (in whichever thread), or the program itself, by its normal end.
enum Ending : int { RUNNING = 0, BY_SIGNAL = 1, NORMAL = 2 };
std::atomic<int> handling{RUNNING};
static_assert(std::atomic<int>::is_always_lock_free);

// Appends text at *at without passing end (async-signal-safe).
void append(char*& at, const char* end, const char* text) {
    while (*text != '\0' && at + 1 < end) *at++ = *text++;
    *at = '\0';
}

extern "C" void on_interrupt(int sig) {
    // Only the first signal reports; a signal that arrives meanwhile, in this
    // or another thread, or once the program has begun its normal end,
    // waits for the process to end.
    int running = RUNNING;
    if (!handling.compare_exchange_strong(running, BY_SIGNAL)) {
        for (;;) ::pause();
    }
    const char* event = sig > 0 && sig < NSIG ? event_names[sig] : "signal";
    static char reason[128];
    char* at = reason;
    append(at, reason + sizeof reason, "forrtl: error (200): program aborting due to ");
    append(at, reason + sizeof reason, event);
    append(at, reason + sizeof reason, " event");
    // Console lines already buffered go out before the message, and the run
    // log learns why the run ended.
    OutputBuffer::FLUSH_ALL_FOR_INTERRUPT(reason);
    write_all(reason);
    write_all("\n");
    ::_exit(128 + sig);
}

// The signals the handler reports.
std::vector<int> handled_signals() {
    std::vector<int> handled;
    for (const HandledSignal& h : HANDLED_SIGNALS) handled.push_back(h.number);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handled.push_back(sig);
    return handled;
}

sigset_t handled_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : handled_signals()) sigaddset(&set, sig);
    return set;
}

}  // namespace

void INSTALL_INTERRUPT_HANDLER() {
    for (const HandledSignal& h : HANDLED_SIGNALS)
        std::snprintf(event_names[h.number], sizeof event_names[h.number], "%s", h.event);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        std::snprintf(event_names[sig], sizeof event_names[sig], "SIGRTMIN+%d", sig - SIGRTMIN);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_interrupt;
    // Further signals wait until the handler has ended the process. A
    // write beyond the file-size limit made while the handler flushes fails
    // with EFBIG instead of killing the process half-way.
    sa.sa_mask = handled_signal_set();
    for (int sig : handled_signals()) sigaction(sig, &sa, nullptr);
    handling.store(RUNNING);
    pthread_sigmask(SIG_UNBLOCK, &sa.sa_mask, nullptr);
}

HeldSignals::HeldSignals() {
    const sigset_t set = handled_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void BEGIN_NORMAL_END() {
    const sigset_t set = handled_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A handler that came first, in another thread, ends the program; the
    // signals it waits for are held here, so this thread waits for the end.
    int running = RUNNING;
    if (!handling.compare_exchange_strong(running, NORMAL) && running == BY_SIGNAL) {
        for (;;) ::pause();
    }
}

}  // namespace vostik::fileio
