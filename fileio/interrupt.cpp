#include "fileio/interrupt.h"

#include <signal.h>
#include <unistd.h>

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

extern "C" void on_interrupt(int sig) {
    const char* event = sig == SIGINT    ? "control-C"
                        : sig == SIGQUIT ? "control-BREAK"
                        : sig == SIGTERM ? "termination-request"
                        : sig == SIGXFSZ ? "file-size-limit"
                                         : "window-CLOSE";
    // Console lines already buffered go out before the message.
    OutputBuffer::FLUSH_ALL_FOR_INTERRUPT();
    write_all("forrtl: error (200): program aborting due to ");
    write_all(event);
    write_all(" event\n");
    ::_exit(128 + sig);
}

}  // namespace

int INTERRUPT_STATUS(int signal_number) { return 128 + signal_number; }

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
