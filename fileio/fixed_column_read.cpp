/*
 * Reads the fields of one record by column. Each call consumes its width from the current
 * position, so calls must follow the record's layout in order. Columns past the record's end read
 * as blanks. Numeric fields drop their blanks before parsing, and an all-blank field reads as 0. A
 * field that does not parse raises error 64 with a detail line naming its columns and text.
 */
#include "fileio/fixed_column_read.h"

#include "fileio/number_parse.h"

namespace vostik::fileio {

FixedColumnReader::FixedColumnReader(std::string_view record, int unit, std::string file)
    : record_(record), unit_(unit), file_(std::move(file)) {}

std::string_view FixedColumnReader::take(int w, std::string& compact, std::string& raw) {
    raw.clear();
    compact.clear();
    for (int k = 0; k < w; ++k, ++pos_) {
        const char c = pos_ < record_.size() ? record_[pos_] : ' ';
        raw += c;
        if (c != ' ') compact += c;  // only blanks are ignored; a tab is not a number
    }
    return compact;
}

void FixedColumnReader::fail(std::string_view raw, std::string_view item, const char* expected) const {
    // pos_ is already past the field, so it equals the 1-based number of the field's last column.
    // A 5-column field starting at offset 10 leaves pos_ at 15 and reports columns 11-15.
    const int last = static_cast<int>(pos_);
    const int first = last - static_cast<int>(raw.size()) + 1;
    std::string detail = context_.empty() ? std::string("record") : context_;
    detail += ": ";
    if (!item.empty()) {
        detail += item;
        detail += " ";
    }
    detail += "(columns " + std::to_string(first) + "-" + std::to_string(last) + ") holds \"" +
              std::string(raw) + "\"; expected " + expected;
    RAISE(INPUT_CONVERSION, unit_, file_, detail);
}

std::int32_t FixedColumnReader::INTEGER_FIELD(int w, std::string_view item) {
    std::string compact, raw;
    take(w, compact, raw);
    if (compact.empty()) return 0;
    std::int64_t v = 0;
    // The value is parsed into 64 bits so that one outside the 32-bit range is caught rather than
    // wrapped.
    const ParseStatus s = PARSE_INTEGER(compact, v);
    if (s != ParseStatus::OK || v < INT32_MIN || v > INT32_MAX)
        fail(raw, item, "an integer from -2147483648 to 2147483647");
    return static_cast<std::int32_t>(v);
}

double FixedColumnReader::FIXED_FIELD(int w, int d, std::string_view item) {
    std::string compact, raw;
    take(w, compact, raw);
    if (compact.empty()) return 0.0;
    double v = 0.0;
    if (PARSE_REAL(compact, d, false, v) != ParseStatus::OK) fail(raw, item, "a real number");
    return v;
}

std::string FixedColumnReader::TEXT_FIELD(int w) {
    std::string out;
    for (int k = 0; k < w; ++k, ++pos_) out += pos_ < record_.size() ? record_[pos_] : ' ';
    return out;
}

// A negative count skips nothing. The position may move past the record's end, after which every
// field reads as blanks.
void FixedColumnReader::COLUMN_SKIP(int n) { pos_ += static_cast<std::size_t>(n > 0 ? n : 0); }

}  // namespace vostik::fileio
