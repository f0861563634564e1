#pragma once
// Writing many text records of one fixed width (the realization and
// covariance files: millions of 50-character lines).
//
// The records are rendered in batches straight into the file's output buffer
// (every record has a known place, since all are `width` characters plus the
// line end) and committed to the file batch by batch, without the work of a
// statement per record. The file's bytes are those of one statement per
// record; a field that overflows is reported as error 63 as a statement would
// report it. Large files are rendered in blocks whose records are formed
// side by side on the available threads (each record has its own place, so
// the bytes do not depend on the thread count) and then written in order;
// the render function must not change shared state.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fileio/float_mode.h"
#include "fileio/failure.h"
#include "fileio/output_buffer.h"
#include "fileio/text_file.h"

namespace vostik {

// Files of at least this many records are rendered in parallel blocks.
inline constexpr std::int64_t PARALLEL_BLOCK = 4096;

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
    auto render_records = [&](std::int64_t first, std::int64_t n, char* base) {
        std::int64_t overflows = 0;
        const std::uint32_t mode = fileio::current_float_mode();
#pragma omp parallel if (n >= PARALLEL_BLOCK) reduction(+ : overflows)
        {
            fileio::apply_float_mode(mode);
#pragma omp for schedule(dynamic, 1024)
            for (std::int64_t i = 0; i < n; ++i) {
                char* p = base + i * record;
                if (!render(first + i, p)) ++overflows;
                for (std::size_t c = 0; c < line_end.size(); ++c) p[width + static_cast<std::int64_t>(c)] = line_end[c];
            }
        }
        return overflows;
    };
    fileio::OutputBuffer& out = file.output();
    if (count >= PARALLEL_BLOCK) {
        // Blocks of records rendered side by side into a block buffer, then
        // handed to the file in order.
        const std::int64_t block = std::min<std::int64_t>(count, PARALLEL_BLOCK * 16);
        std::vector<char> staging(static_cast<std::size_t>(block * record));
        for (std::int64_t first = 0; first < count; first += block) {
            const std::int64_t n = std::min(block, count - first);
            const std::int64_t overflows = render_records(first, n, staging.data());
            out.write(staging.data(), static_cast<std::size_t>(n * record));
            for (std::int64_t e = 0; e < overflows; ++e) fileio::REPORT_OUTPUT_CONVERSION(file.unit(), file.name());
        }
    } else {
        const std::int64_t batch = std::max<std::int64_t>(
            1, static_cast<std::int64_t>(fileio::OutputBuffer::DEFAULT_CAPACITY) / record);
        for (std::int64_t first = 0; first < count; first += batch) {
            const std::int64_t n = std::min(batch, count - first);
            char* const base = out.reserve(static_cast<std::size_t>(n * record));
            const std::int64_t overflows = render_records(first, n, base);
            out.commit(static_cast<std::size_t>(n * record));
            for (std::int64_t e = 0; e < overflows; ++e) fileio::REPORT_OUTPUT_CONVERSION(file.unit(), file.name());
        }
    }
    if (file.flush_each_statement()) file.flush();
}

}  // namespace vostik
