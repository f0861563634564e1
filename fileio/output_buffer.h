#pragma once
// The output buffer of an open file.
//
// Records are collected in a fixed buffer and reach the file when the buffer
// fills, when the file is flushed or closed, or when the program ends, also
// when it ends on an error or a console interrupt. Each buffer is entered in
// a fixed table that the interrupt handler walks with async-signal-safe calls
// only (write and close), so an interrupted run keeps every record written
// before the interrupt.
//
// A buffer without a file descriptor (fd -1) collects into memory instead:
// it grows without limit and contents() returns what was written. Text
// variables written through a layout use such a buffer.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vostik::fileio {

class OutputBuffer {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = std::size_t{1} << 20;

    // fd >= 0: a file (the buffer does not own the descriptor); fd < 0:
    // memory. unit and name appear in error messages.
    OutputBuffer(int fd, int unit, std::string name, std::size_t capacity = DEFAULT_CAPACITY);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Room for n more bytes; the pointer stays valid until commit. May flush.
    char* reserve(std::size_t n) {
        if (capacity_ - used_.load(std::memory_order_relaxed) < n) make_room(n);
        return buf_.get() + used_.load(std::memory_order_relaxed);
    }
    // The n bytes written at the pointer of reserve belong to the file now.
    void commit(std::size_t n) {
        used_.store(used_.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_release);
    }
    void write(std::string_view bytes);
    void write(const void* data, std::size_t n) {
        write(std::string_view(static_cast<const char*>(data), n));
    }
    // Hands the buffered bytes to the file; error 38 when the system refuses.
    void flush();
    // Stops the interrupt handler from touching this buffer.
    void detach_from_interrupt() noexcept;
    // A buffer whose failed writes are dropped instead of raised (the
    // console: a closed pipe or terminal must not end a run).
    void set_drop_write_errors(bool on) { drop_write_errors_ = on; }
    // The buffer of the run log: when an interrupt ends the program, the
    // handler writes after its records why the run ended, in records ended
    // by line_end (a literal that outlives the buffer).
    void mark_run_log(const char* line_end) noexcept;

    int fd() const { return fd_; }
    int unit() const { return unit_; }
    const std::string& name() const { return name_; }
    // Memory buffers: everything written so far.
    std::string_view contents() const {
        return {buf_.get(), used_.load(std::memory_order_relaxed)};
    }

    // Async-signal-safe: writes every registered buffer to its file and, after
    // the run log's records, an empty record, "     Abnormal termination of
    // the simulation" and "     " + reason (when reason is not null). The
    // descriptors stay open (the process ends right after).
    static void FLUSH_ALL_FOR_INTERRUPT(const char* reason = nullptr) noexcept;

private:
    void make_room(std::size_t n);
    void write_out(const char* data, std::size_t n);

    int fd_;
    int unit_;
    std::string name_;
    std::unique_ptr<char[]> buf_;
    std::size_t capacity_;
    std::atomic<std::size_t> used_{0};
    int slot_ = -1;
    bool drop_write_errors_ = false;
};

}  // namespace vostik::fileio
