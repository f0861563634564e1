/*
 * Writes and reads framed unformatted records through one file descriptor. Writes go through an
 * OutputBuffer that the interrupt handler can also flush; reads call read(2) on the descriptor
 * directly. WRITE_RECORD cuts the file on its first call when the file was opened to be truncated,
 * then writes length, data, length, and splits anything longer than limit_ into a subrecord chain.
 * READ_RECORD first flushes pending output, then joins a chain back into one record and checks
 * each trailing length against its leading one. close flushes, leaves the interrupt table and
 * closes the descriptor; otherwise the destructor closes it without flushing.
 */
#include "fileio/record_file.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "fileio/failure.h"

namespace vostik::fileio {

namespace {

// The swap is its own inverse, so READ_RECORD uses the same function to turn a stored length back
// into a native value. Example: 0x01020304 becomes 0x04030201. With the static_assert below only
// the little-endian branch is ever taken.
std::int32_t to_little_endian(std::int32_t v) {
    if constexpr (std::endian::native == std::endian::little) return v;
    const auto u = static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24));
}

}  // namespace

// The data are written in their in-memory form; on a big-endian host they
// would not be little-endian, so such a host is refused at build time.
static_assert(std::endian::native == std::endian::little,
              "record files hold little-endian values");

// out_ is handed the member name_, not the moved-from parameter. This works only because out_ is
// declared after name_ and so is initialized after it.
RecordFile::RecordFile(int fd, int unit, std::string name, bool truncate_on_first_write)
    : fd_(fd),
      unit_(unit),
      name_(std::move(name)),
      truncate_pending_(truncate_on_first_write),
      out_(fd, unit, name_) {}

// Detaching before the close keeps the interrupt handler from writing to a closed or reused
// descriptor. Nothing is flushed here, so buffered bytes are dropped unless flush or close ran
// first.
RecordFile::~RecordFile() {
    out_.detach_from_interrupt();
    if (fd_ >= 0) ::close(fd_);
}

// The upper bound keeps every subrecord length within a positive int32_t.
void RecordFile::set_subrecord_limit(std::int64_t limit) {
    if (limit < 1 || limit > DEFAULT_SUBRECORD_LIMIT)
        throw std::invalid_argument("subrecord limit out of range");
    limit_ = limit;
}

void RecordFile::write_length(std::int32_t length) {
    const std::int32_t le = to_little_endian(length);
    out_.write(&le, sizeof le);
}

void RecordFile::write_bytes(const std::byte* data, std::size_t n) {
    out_.write(data, n);
}

void RecordFile::WRITE_RECORD(std::initializer_list<std::span<const std::byte>> parts) {
    // The cut happens once, at the first record, and not at open.
    if (truncate_pending_) {
        truncate_pending_ = false;
        // Not a regular file (a device, a pipe): nothing to cut.
        if ((::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) && errno != EINVAL &&
            errno != ESPIPE)
            RAISE_WITH_REASON(WRITE_ERROR, unit_, name_, errno);
    }
    // The sum is taken in 64 bits, so the parts together may exceed the int32_t range. The chain
    // below then splits them.
    std::uint64_t total = 0;
    for (const auto& p : parts) total += p.size();

    // Walk the parts as one byte stream, cut into subrecords of limit_.
    auto part = parts.begin();
    std::size_t offset = 0;
    // The inner loop steps past parts that are used up, including empty spans. It relies on n
    // never exceeding the bytes that remain, so part never runs past the end of the list.
    auto copy = [&](std::uint64_t n) {
        while (n > 0) {
            while (offset == part->size()) {
                ++part;
                offset = 0;
            }
            const std::size_t k = static_cast<std::size_t>(
                std::min<std::uint64_t>(n, part->size() - offset));
            write_bytes(part->data() + offset, k);
            offset += k;
            n -= k;
        }
    };

    // A record within the limit has equal leading and trailing lengths. An empty record is written
    // as 0, 0.
    if (total <= static_cast<std::uint64_t>(limit_)) {
        const auto len = static_cast<std::int32_t>(total);
        write_length(len);
        copy(total);
        write_length(len);
        return;
    }
    // Example with limit 4 and 10 bytes. Pass 1 (left 10) writes -4 d 4. Pass 2 (left 6) writes -4
    // d -4. Pass 3 (left 2, no more) writes 2 d -2.
    std::uint64_t left = total;
    bool first = true;
    while (left > 0) {
        const std::uint64_t n = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(limit_));
        const bool more = left > n;
        const auto len = static_cast<std::int32_t>(n);
        write_length(more ? -len : len);
        copy(n);
        write_length(first ? len : -len);
        first = false;
        left -= n;
    }
}

// Hitting end of file before any byte of a record's first length gives a plain end-of-file error
// with no detail. Hitting it anywhere later says the file ends inside a record.
void RecordFile::read_exact(void* data, std::size_t n, bool at_record_start) {
    auto* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t k = ::read(fd_, p + got, n - got);
        if (k < 0) {
            if (errno == EINTR) continue;
            RAISE(READ_ERROR, unit_, name_);
        }
        if (k == 0) {
            RAISE(END_OF_FILE, unit_, name_,
                  at_record_start && got == 0 ? std::string{}
                                              : "the file ends inside a record");
        }
        got += static_cast<std::size_t>(k);
    }
}

// The flush puts any records written through out_ into the file before reading.
std::vector<std::byte> RecordFile::READ_RECORD() {
    out_.flush();
    std::vector<std::byte> data;
    bool first = true;
    for (;;) {
        std::int32_t lead = 0, trail = 0;
        read_exact(&lead, sizeof lead, first);
        lead = to_little_endian(lead);
        const bool more = lead < 0;
        // Negating in 64 bits avoids overflow when lead is the smallest int32_t.
        const std::int64_t len = more ? -static_cast<std::int64_t>(lead) : lead;
        const std::size_t at = data.size();
        data.resize(at + static_cast<std::size_t>(len));
        read_exact(data.data() + at, static_cast<std::size_t>(len), false);
        read_exact(&trail, sizeof trail, false);
        trail = to_little_endian(trail);
        // The first subrecord's trailing length is positive; later ones carry it negated. This
        // mirrors the writer.
        const std::int64_t expected = first ? len : -len;
        if (trail != expected)
            RAISE(READ_ERROR, unit_, name_, "the record lengths before and after a record differ");
        first = false;
        if (!more) return data;
    }
}

void RecordFile::flush() { out_.flush(); }

void RecordFile::close() {
    out_.flush();
    out_.detach_from_interrupt();
    // fd_ is set to -1 before close, so a raised error cannot lead the destructor to close the
    // descriptor again. EINTR from close is not reported.
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) RAISE_WITH_REASON(WRITE_ERROR, unit_, name_, errno);
    }
}

}  // namespace vostik::fileio
