#pragma once
// Writing many text records of one fixed width (the realization and
// covariance files: millions of 50-character lines).
//
// The records are rendered in batches straight into the file's output buffer
// (every record has a known place, since all are `width` characters plus the
// line end) and committed to the file batch by batch, without the work of a
// statement per record. The file's bytes are those of one statement per
// record; a field that overflows is reported as error 63 as a statement would
// report it.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fileio/failure.h"
#include "fileio/output_buffer.h"
#include "fileio/text_file.h"

namespace vostik {

// render(record, out) fills the `width` characters of record number
// `record` (0 to count - 1) at out and returns false when a field did not
// fit (it then holds asterisks).
template <class Render>
void WRITE_FIXED_WIDTH_LINES(fileio::TextFile& file, std::int64_t count, int width,
                             const Render& render) {
    if (count <= 0) return;
    file.before_write();
    std::string_view line_end;
    switch (file.line_end()) {
        case fileio::LineEnd::CRLF: line_end = "\r\n"; break;
        case fileio::LineEnd::LF: line_end = "\n"; break;
        case fileio::LineEnd::NONE: break;
    }
    const std::int64_t record = width + static_cast<std::int64_t>(line_end.size());
    const std::int64_t batch =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(fileio::OutputBuffer::DEFAULT_CAPACITY) / record);
    fileio::OutputBuffer& out = file.output();
    for (std::int64_t first = 0; first < count; first += batch) {
        const std::int64_t n = std::min(batch, count - first);
        char* const base = out.reserve(static_cast<std::size_t>(n * record));
        std::int64_t overflows = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            char* p = base + i * record;
            if (!render(first + i, p)) ++overflows;
            for (std::size_t c = 0; c < line_end.size(); ++c) p[width + static_cast<std::int64_t>(c)] = line_end[c];
        }
        out.commit(static_cast<std::size_t>(n * record));
        for (std::int64_t e = 0; e < overflows; ++e) fileio::REPORT_OUTPUT_CONVERSION(file.unit(), file.name());
    }
    if (file.flush_each_statement()) file.flush();
}

}  // namespace vostik
