/*
 * Text files over a descriptor, or over memory when the descriptor is -1. Output goes through an
 * OutputBuffer; input is a growable buffer cut into records at LF, with one CR before it dropped.
 * TextRecordWriter and FreeFormatLine each cover one output statement. Their constructors call
 * before_write, their calls append to the file's buffer, and their destructors end the record and,
 * on files that flush each statement, flush. They skip this while an exception unwinds. A
 * file-level pointer names the run log, and close and the destructor clear it.
 */
#include "fileio/text_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "fileio/failure.h"
#include "fileio/field_format.h"
#include "fileio/open_file_table.h"

namespace vostik::fileio {

namespace {
// The open file marked as the program's run log.
TextFile* run_log_file = nullptr;
}  // namespace

// Without a descriptor there is nothing to cut. The memory buffer starts at 256 bytes and doubles
// as needed.
TextFile::TextFile(int fd, bool owns_fd, int unit, std::string name, LineEnd line_end,
                   bool truncate_on_first_write)
    : fd_(fd),
      owns_fd_(owns_fd),
      unit_(unit),
      name_(std::move(name)),
      line_end_(line_end),
      truncate_pending_(truncate_on_first_write && fd >= 0),
      out_(fd, unit, name_, fd >= 0 ? OutputBuffer::DEFAULT_CAPACITY : 256) {}

// Clearing the pointer keeps RUN_LOG from returning a destroyed file. Unflushed output is not
// written here.
TextFile::~TextFile() {
    if (run_log_file == this) run_log_file = nullptr;
    out_.detach_from_interrupt();
    if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TextFile> TextFile::MEMORY(int unit, std::string name, LineEnd line_end) {
    return std::make_unique<TextFile>(-1, false, unit, std::move(name), line_end, false);
}

// The text is copied, so the caller's string may go away. The capacity is at least 1, keeping
// in_buf_ non-null for empty text, and in_eof_ stops fill_input from ever reading.
std::unique_ptr<TextFile> TextFile::READ_FROM_TEXT(std::string_view text, int unit,
                                                   std::string name) {
    auto f = std::make_unique<TextFile>(-1, false, unit, std::move(name), LineEnd::NONE, false);
    f->in_cap_ = std::max<std::size_t>(text.size(), 1);
    f->in_buf_.reset(new char[f->in_cap_]);
    std::memcpy(f->in_buf_.get(), text.data(), text.size());
    f->in_end_ = text.size();
    f->in_eof_ = true;
    return f;
}

// Both the cut and the seek are needed: the cut alone would leave the write position past the new
// end.
void TextFile::truncate_now() {
    truncate_pending_ = false;
    // A file opened without "APPEND" is written from its start and ends
    // after the last record written.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
        // Not a regular file (a terminal, a pipe): nothing to cut.
        if (errno != EINVAL && errno != ESPIPE) RAISE_WITH_REASON(WRITE_ERROR, unit_, name_, errno);
    }
}

// With LineEnd::NONE records run together with no separator.
void TextFile::end_record() {
    switch (line_end_) {
        case LineEnd::CRLF: {
            char* p = out_.reserve(2);
            p[0] = '\r';
            p[1] = '\n';
            out_.commit(2);
            break;
        }
        case LineEnd::LF: {
            char* p = out_.reserve(1);
            p[0] = '\n';
            out_.commit(1);
            break;
        }
        case LineEnd::NONE:
            break;
    }
}

void TextFile::mark_run_log() {
    // The literals have static storage, so they outlive the buffer as mark_run_log requires.
    out_.mark_run_log(line_end_ == LineEnd::CRLF ? "\r\n" : "\n");
    run_log_file = this;
}

TextFile* TextFile::RUN_LOG() { return run_log_file; }

void TextFile::flush() { out_.flush(); }

void TextFile::close() {
    if (run_log_file == this) run_log_file = nullptr;
    out_.flush();
    out_.detach_from_interrupt();
    if (owns_fd_ && fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) RAISE_WITH_REASON(WRITE_ERROR, unit_, name_, errno);
    }
}

// Returns false at end of file or when there is no descriptor; otherwise it makes one read and
// reports whether bytes came. Example: capacity 65536, in_begin_ 100, in_end_ 65536. The 65436
// unread bytes move to the front, in_end_ becomes 65436, and 100 bytes are free for the read.
bool TextFile::fill_input() {
    if (in_eof_ || fd_ < 0) return false;
    if (!in_buf_) {
        in_cap_ = std::size_t{1} << 16;
        in_buf_.reset(new char[in_cap_]);
    }
    // Keep the unread part at the front.
    if (in_begin_ > 0) {
        std::memmove(in_buf_.get(), in_buf_.get() + in_begin_, in_end_ - in_begin_);
        in_end_ -= in_begin_;
        in_begin_ = 0;
    }
    // The buffer doubles only when the unread part fills it all, that is, for a line longer than
    // the buffer so far.
    if (in_end_ == in_cap_) {
        std::unique_ptr<char[]> grown(new char[in_cap_ * 2]);
        std::memcpy(grown.get(), in_buf_.get(), in_end_);
        in_buf_ = std::move(grown);
        in_cap_ *= 2;
    }
    for (;;) {
        const ssize_t k = ::read(fd_, in_buf_.get() + in_end_, in_cap_ - in_end_);
        if (k < 0) {
            if (errno == EINTR) continue;
            RAISE(READ_ERROR, unit_, name_);
        }
        if (k == 0) {
            in_eof_ = true;
            return false;
        }
        in_end_ += static_cast<std::size_t>(k);
        return true;
    }
}

// scanned holds where the LF search resumes, so bytes already searched are not searched again
// after a refill. The returned view points into record_ and stays valid until the next read from
// this file.
bool TextFile::TRY_READ_RECORD(std::string_view& record) {
    std::size_t scanned = in_begin_;
    for (;;) {
        const char* base = in_buf_ ? in_buf_.get() : nullptr;
        const void* nl = base ? std::memchr(base + scanned, '\n', in_end_ - scanned) : nullptr;
        if (nl != nullptr) {
            const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
            std::size_t len = pos - in_begin_;
            // Only one CR directly before the LF is removed; a CR elsewhere stays in the record.
            if (len > 0 && base[in_begin_ + len - 1] == '\r') --len;
            if (len > RECORD_LIMIT) record_too_long();
            record_.assign(base + in_begin_, len);
            in_begin_ = pos + 1;
            ++records_read_;
            record = record_;
            return true;
        }
        const std::size_t pending = in_end_ - in_begin_;
        // One CR of a CR LF may still stand within the limit.
        if (pending > RECORD_LIMIT + 1) record_too_long();
        if (!fill_input()) {
            // No bytes left and no more input: the caller sees end of file.
            if (pending == 0) return false;
            // A last line without its line end.
            std::size_t len = pending;
            if (in_buf_[in_begin_ + len - 1] == '\r') --len;
            if (len > RECORD_LIMIT) record_too_long();
            record_.assign(in_buf_.get() + in_begin_, len);
            in_begin_ = in_end_;
            ++records_read_;
            record = record_;
            return true;
        }
        // fill_input has moved the unread bytes to the front and appended new ones, so the search
        // resumes at the first newly read byte.
        scanned = in_begin_ + pending;
    }
}

// records_read_ + 1 is the number of the line being read, since it counts only completed records.
void TextFile::record_too_long() const {
    RAISE(READ_ERROR, unit_, name_,
          name_ + ", line " + std::to_string(records_read_ + 1) + " is longer than " +
              std::to_string(RECORD_LIMIT) +
              " characters, the longest line this program reads (is it a text file?)");
}

std::string_view TextFile::READ_RECORD() {
    std::string_view r;
    if (!TRY_READ_RECORD(r)) RAISE(END_OF_FILE, unit_, name_);
    return r;
}

// ---------------------------------------------------------------------------

TextRecordWriter::TextRecordWriter(TextFile& file)
    : file_(file), out_(file.output()), exceptions_at_start_(std::uncaught_exceptions()) {
    // before_write runs once per statement, before any field is written.
    file_.before_write();
}

TextRecordWriter::~TextRecordWriter() {
    // During unwinding the record is left without its line end, and nothing here can throw a
    // second exception.
    if (std::uncaught_exceptions() != exceptions_at_start_) return;
    file_.end_record();
    if (file_.flush_each_statement()) {
        // The console: a refused write there is not worth ending the run.
        try {
            file_.flush();
        } catch (...) {
        }
    }
}

// The writer is returned as a prvalue, so it is built in place and its destructor, which ends the
// record, runs once at the end of the caller's statement.
TextRecordWriter WRITE_TEXT(int unit) { return TextRecordWriter(TEXT_UNIT(unit)); }

void TextRecordWriter::overflow() { REPORT_OUTPUT_CONVERSION(file_.unit(), file_.name()); }

// All w bytes are committed even when formatting fails, so the record keeps its column layout; the
// failure is reported afterwards.
TextRecordWriter& TextRecordWriter::INTEGER_FIELD(int w, std::int64_t value) {
    char* p = out_.reserve(static_cast<std::size_t>(w));
    const bool ok = FORMAT_INTEGER_FIELD(p, w, value);
    out_.commit(static_cast<std::size_t>(w));
    if (!ok) overflow();
    return *this;
}

TextRecordWriter& TextRecordWriter::FIXED_FIELD(int w, int d, double value) {
    char* p = out_.reserve(static_cast<std::size_t>(w));
    const bool ok = FORMAT_FIXED_FIELD(p, w, d, value);
    out_.commit(static_cast<std::size_t>(w));
    if (!ok) overflow();
    return *this;
}

TextRecordWriter& TextRecordWriter::EXPONENT_FIELD(int w, int d, double value) {
    char* p = out_.reserve(static_cast<std::size_t>(w));
    const bool ok = FORMAT_EXPONENT_FIELD(p, w, d, value);
    out_.commit(static_cast<std::size_t>(w));
    if (!ok) overflow();
    return *this;
}

// A fixed-width field; no overflow is reported for text.
TextRecordWriter& TextRecordWriter::TEXT_FIELD(int w, std::string_view text) {
    char* p = out_.reserve(static_cast<std::size_t>(w));
    FORMAT_TEXT_FIELD(p, w, text);
    out_.commit(static_cast<std::size_t>(w));
    return *this;
}

// Without a width the text takes exactly its own length.
TextRecordWriter& TextRecordWriter::TEXT_FIELD(std::string_view text) {
    out_.write(text);
    return *this;
}

TextRecordWriter& TextRecordWriter::LITERAL(std::string_view text) {
    out_.write(text);
    return *this;
}

// A zero or negative count writes nothing.
TextRecordWriter& TextRecordWriter::COLUMN_SKIP(int n) {
    if (n <= 0) return *this;
    char* p = out_.reserve(static_cast<std::size_t>(n));
    std::memset(p, ' ', static_cast<std::size_t>(n));
    out_.commit(static_cast<std::size_t>(n));
    return *this;
}

// A line end in the middle of the statement. The destructor still ends the last record.
TextRecordWriter& TextRecordWriter::LINE_BREAK() {
    file_.end_record();
    return *this;
}

// ---------------------------------------------------------------------------

FreeFormatLine::FreeFormatLine(TextFile& file)
    : file_(file), exceptions_at_start_(std::uncaught_exceptions()) {
    file_.before_write();
}

// Every failure is swallowed here, including one from end_record, so a closed console cannot end a
// run.
FreeFormatLine::~FreeFormatLine() {
    if (std::uncaught_exceptions() != exceptions_at_start_) return;
    try {
        file_.end_record();
        if (file_.flush_each_statement()) file_.flush();
    } catch (...) {
    }
}

FreeFormatLine FREE_FORMAT_LINE() { return FreeFormatLine(CONSOLE()); }

// The line opens with one blank, and each number or logical adds its own. Example: integer(42)
// then integer(7) gives "  42 7". A line with no items is written as an empty record.
void FreeFormatLine::start() {
    if (!started_) {
        file_.output().write(" ");
        started_ = true;
    }
}

FreeFormatLine& FreeFormatLine::text(std::string_view s) {
    start();
    file_.output().write(s);
    return *this;
}

namespace {

// A blank, then the shortest text of `v` that reads back as the same value.
template <class T>
void write_shortest(OutputBuffer& out, T v) {
    // 40 bytes hold the blank plus the longest shortest form of an int64_t, float or double.
    char buf[40];
    buf[0] = ' ';
    const auto r = std::to_chars(buf + 1, buf + sizeof buf, v);
    out.write(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace

FreeFormatLine& FreeFormatLine::integer(std::int64_t v) {
    start();
    write_shortest(file_.output(), v);
    return *this;
}

FreeFormatLine& FreeFormatLine::real(double v) {
    start();
    write_shortest(file_.output(), v);
    return *this;
}

FreeFormatLine& FreeFormatLine::real(float v) {
    start();
    write_shortest(file_.output(), v);
    return *this;
}

// Logicals are written as T or F after a blank.
FreeFormatLine& FreeFormatLine::logical(bool v) {
    start();
    file_.output().write(v ? " T" : " F");
    return *this;
}

}  // namespace vostik::fileio
