#include "fileio/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileio/failure.h"

namespace vostik::fileio {

namespace {

// The interrupt handler's view of the open buffers. Entries are published
// with atomic stores and read with atomic loads, which are lock-free and so
// safe in a signal handler.
struct Slot {
    std::atomic<OutputBuffer*> buffer{nullptr};
    std::atomic<int> fd{-1};
    std::atomic<const char*> data{nullptr};
    std::atomic<const std::atomic<std::size_t>*> used{nullptr};
    std::atomic<const char*> run_log_line_end{nullptr};
};

// Writes all of text to fd with async-signal-safe calls; gives up on an error.
void write_fully(int fd, const char* data, std::size_t n) noexcept {
    while (n > 0) {
        const ssize_t k = ::write(fd, data, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += k;
        n -= static_cast<std::size_t>(k);
    }
}

void write_fully(int fd, const char* text) noexcept { write_fully(fd, text, std::strlen(text)); }
constexpr int MAX_SLOTS = 256;
Slot slots[MAX_SLOTS];

static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

OutputBuffer::OutputBuffer(int fd, int unit, std::string name, std::size_t capacity)
    : fd_(fd), unit_(unit), name_(std::move(name)), buf_(new char[capacity]), capacity_(capacity) {
    if (fd_ < 0) return;
    for (int i = 0; i < MAX_SLOTS; ++i) {
        OutputBuffer* expected = nullptr;
        if (slots[i].buffer.compare_exchange_strong(expected, this)) {
            slots[i].fd.store(fd_);
            slots[i].data.store(buf_.get());
            slots[i].used.store(&used_);
            slot_ = i;
            break;
        }
    }
}

OutputBuffer::~OutputBuffer() { detach_from_interrupt(); }

void OutputBuffer::detach_from_interrupt() noexcept {
    if (slot_ < 0) return;
    Slot& s = slots[slot_];
    s.run_log_line_end.store(nullptr);
    s.used.store(nullptr);
    s.data.store(nullptr);
    s.fd.store(-1);
    s.buffer.store(nullptr);
    slot_ = -1;
}

void OutputBuffer::mark_run_log(const char* line_end) noexcept {
    if (slot_ >= 0) slots[slot_].run_log_line_end.store(line_end);
}

void OutputBuffer::make_room(std::size_t n) {
    if (fd_ < 0) {
        // Memory buffer: grow.
        std::size_t cap = capacity_ * 2;
        const std::size_t used = used_.load(std::memory_order_relaxed);
        while (cap - used < n) cap *= 2;
        std::unique_ptr<char[]> grown(new char[cap]);
        std::memcpy(grown.get(), buf_.get(), used);
        buf_ = std::move(grown);
        capacity_ = cap;
        return;
    }
    flush();
    if (capacity_ < n) {
        // An item larger than the whole buffer (a very long text): the
        // buffer grows once for it; the interrupt table follows.
        std::unique_ptr<char[]> grown(new char[n]);
        if (slot_ >= 0) slots[slot_].data.store(grown.get());
        buf_ = std::move(grown);
        capacity_ = n;
    }
}

void OutputBuffer::write(std::string_view bytes) {
    if (fd_ >= 0 && bytes.size() > capacity_) {
        flush();
        write_out(bytes.data(), bytes.size());
        return;
    }
    char* p = reserve(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    commit(bytes.size());
}

void OutputBuffer::write_out(const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd_, data, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (drop_write_errors_) return;
            RAISE_WITH_REASON(WRITE_ERROR, unit_, name_, errno);
        }
        data += k;
        n -= static_cast<std::size_t>(k);
    }
}

void OutputBuffer::flush() {
    if (fd_ < 0) return;
    const std::size_t used = used_.load(std::memory_order_relaxed);
    if (used == 0) return;
    // Mark the buffer empty first: should an interrupt arrive while the bytes
    // are being written, the handler does not write them a second time.
    used_.store(0, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    write_out(buf_.get(), used);
}

void OutputBuffer::FLUSH_ALL_FOR_INTERRUPT(const char* reason) noexcept {
    for (Slot& s : slots) {
        if (s.buffer.load() == nullptr) continue;
        const int fd = s.fd.load();
        const char* data = s.data.load();
        const std::atomic<std::size_t>* used = s.used.load();
        if (fd < 0 || data == nullptr || used == nullptr) continue;
        write_fully(fd, data, used->load());
        const char* line_end = s.run_log_line_end.load();
        if (line_end == nullptr || reason == nullptr) continue;
        write_fully(fd, line_end);
        write_fully(fd, "     Abnormal termination of the simulation");
        write_fully(fd, line_end);
        write_fully(fd, "     ");
        write_fully(fd, reason);
        write_fully(fd, line_end);
    }
}

}  // namespace vostik::fileio
