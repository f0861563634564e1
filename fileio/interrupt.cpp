#include "fileio/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "fileio/output_buffer.h"

namespace vostik::fileio {

namespace {

// The console interrupts, a request to terminate (kill, a shutdown) and a
// write beyond the file-size limit of the process (ulimit -f).
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGXFSZ};

void write_all(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t k = ::write(STDERR_FILENO, text, n);
        if (k <= 0) return;
        text += k;
        n -= static_cast<std::size_t>(k);
    }
}

// Set by the first signal to reach the handler, in whichever thread.
std::atomic<int> handling{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Appends text at *at without passing end (async-signal-safe).
void append(char*& at, const char* end, const char* text) {
    while (*text != '\0' && at + 1 < end) *at++ = *text++;
    *at = '\0';
}

extern "C" void on_interrupt(int sig) {
    // Only the first signal reports; a signal that arrives meanwhile, in this
    // or another thread, waits for the process to end.
    if (handling.exchange(1) != 0) {
        for (;;) ::pause();
    }
    const char* event = sig == SIGINT    ? "control-C"
                        : sig == SIGQUIT ? "control-BREAK"
                        : sig == SIGTERM ? "termination-request"
                        : sig == SIGXFSZ ? "file-size-limit"
                                         : "window-CLOSE";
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

}  // namespace


void INSTALL_INTERRUPT_HANDLER() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    // Further interrupts wait until the handler has ended the process. A
    // write beyond the file-size limit made while the handler flushes fails
    // with EFBIG instead of killing the process half-way.
    for (int sig : HANDLED_SIGNALS) sigaddset(&sa.sa_mask, sig);
    for (int sig : HANDLED_SIGNALS) sigaction(sig, &sa, nullptr);
}

}  // namespace vostik::fileio
