#pragma once
// Unformatted record files (UNFORMATTED_RECORD): a plain sequence of records
// with no file header. Each record is framed by L, its number of data bytes
// as a 32-bit signed little-endian integer, before and after the data:
//
//     L | data (values back to back, in their in-memory little-endian form) | L
//
// A record longer than the subrecord limit (2,147,483,639 bytes unless set
// otherwise) is written as a chain of subrecords of that many bytes, the
// last holding the rest, each framed by its own length; the leading length of
// a subrecord is negated when another follows it, the trailing one when
// another precedes it: -L1 d L1 | -L2 d -L2 | L3 d -L3.
//
// Writing: WRITE_RECORD takes one or more spans of values that form one
// record together:
//
//     RecordFile& f = OPEN_RECORD_FILE(unit, "G_Fields_unfmt.out");
//     f.WRITE_RECORD(std::span<const double>(column, n));
//
// Reading: READ_RECORD joins a subrecord chain back into one record; error 24
// at the end of the file or inside a record, 39 on broken framing.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fileio/output_buffer.h"

namespace vostik::fileio {

class RecordFile {
public:
    static constexpr std::int64_t DEFAULT_SUBRECORD_LIMIT = 2147483639;

    RecordFile(int fd, int unit, std::string name, bool truncate_on_first_write);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    int unit() const { return unit_; }
    const std::string& name() const { return name_; }
    // The largest number of data bytes of one subrecord (tests pin the chain
    // with a small limit); at least 1 and at most 2,147,483,639.
    void set_subrecord_limit(std::int64_t limit);

    // One record made of the bytes of every part, in order.
    void WRITE_RECORD(std::initializer_list<std::span<const std::byte>> parts);
    template <class T>
    void WRITE_RECORD(std::span<const T> values) {
        WRITE_RECORD({std::as_bytes(values)});
    }
    template <class T>
    void WRITE_RECORD(const std::vector<T>& values) {
        WRITE_RECORD(std::span<const T>(values));
    }

    // The next record's data bytes.
    std::vector<std::byte> READ_RECORD();

    void flush();
    void close();

private:
    void write_length(std::int32_t length);
    void write_bytes(const std::byte* data, std::size_t n);
    void read_exact(void* data, std::size_t n, bool at_record_start);

    int fd_;
    int unit_;
    std::string name_;
    bool truncate_pending_;
    std::int64_t limit_ = DEFAULT_SUBRECORD_LIMIT;
    OutputBuffer out_;
};

}  // namespace vostik::fileio
