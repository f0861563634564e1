#include "fileio/free_format_read.h"

#include <cmath>
#include <functional>

#include "fileio/failure.h"
#include "fileio/number_parse.h"
#include "fileio/text_file.h"

namespace vostik::fileio {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

struct Source {
    std::string_view line;
    std::size_t pos = 0;
    // Next line; false at the end of the input.
    std::function<bool(std::string_view&)> next_line;
    int unit;
    std::string file;
    std::string context;
    int item_number = 0;

    [[noreturn]] void fail(int number, std::string_view value, const char* expected) const {
        std::string detail = context.empty() ? std::string("free-format read") : context;
        detail += ": value " + std::to_string(item_number);
        if (!value.empty()) detail += " \"" + std::string(value) + "\"";
        detail += std::string(" is not ") + expected;
        RAISE(number, unit, file, detail);
    }
};

// Stores one value into an item.
void store(Source& src, const FreeItem& item, std::string_view text) {
    switch (item.kind()) {
        case FreeItem::Kind::INT32: {
            std::int64_t v = 0;
            const ParseStatus s = PARSE_INTEGER(text, v);
            if (s == ParseStatus::OK && v >= INT32_MIN && v <= INT32_MAX) {
                *static_cast<std::int32_t*>(item.ptr()) = static_cast<std::int32_t>(v);
                return;
            }
            double d = 0;
            if (s == ParseStatus::NOT_A_NUMBER && PARSE_REAL(text, 0, true, d) != ParseStatus::OK)
                src.fail(LIST_DIRECTED_SYNTAX, text, "a number");
            src.fail(INPUT_CONVERSION, text, "an integer from -2147483648 to 2147483647");
        }
        case FreeItem::Kind::FLOAT64:
        case FreeItem::Kind::FLOAT32: {
            double v = 0;
            const ParseStatus s = PARSE_REAL(text, 0, true, v);
            if (s == ParseStatus::NOT_A_NUMBER) src.fail(LIST_DIRECTED_SYNTAX, text, "a number");
            if (s == ParseStatus::OUT_OF_RANGE) src.fail(INPUT_CONVERSION, text, "a number in range");
            if (item.kind() == FreeItem::Kind::FLOAT64) {
                *static_cast<double*>(item.ptr()) = v;
            } else {
                const float f = static_cast<float>(v);
                if (std::isinf(f) && std::isfinite(v))
                    src.fail(INPUT_CONVERSION, text, "a single-precision number in range");
                *static_cast<float*>(item.ptr()) = f;
            }
            return;
        }
    }
}

int read_items(Source& src, std::initializer_list<FreeItem> items) {
    int filled = 0;
    auto it = items.begin();
    bool after_value = false;  // a comma now separates, it is not a null value
    long long repeat = 0;      // copies of `repeat_text` still to hand out
    std::string repeat_text;
    bool repeat_null = false;

    while (it != items.end()) {
        if (repeat > 0) {
            ++src.item_number;
            if (!repeat_null) {
                store(src, *it, repeat_text);
                ++filled;
            }
            ++it;
            --repeat;
            continue;
        }
        // Skip blanks, and lines when the record is used up.
        while (src.pos < src.line.size() && is_blank(src.line[src.pos])) ++src.pos;
        if (src.pos >= src.line.size()) {
            std::string_view next;
            if (!src.next_line(next)) {
                std::string detail = src.context.empty() ? std::string("free-format read") : src.context;
                detail += ": " + std::to_string(it - items.begin()) + " of " +
                          std::to_string(items.size()) + " values found";
                RAISE(END_OF_FILE, src.unit, src.file, detail);
            }
            src.line = next;
            src.pos = 0;
            continue;
        }
        const char c = src.line[src.pos];
        if (c == '/') return filled;
        if (c == ',') {
            ++src.pos;
            if (after_value) {
                after_value = false;
            } else {
                ++src.item_number;  // a null value
                ++it;
            }
            continue;
        }
        std::size_t end = src.pos;
        while (end < src.line.size() && !ends_value(src.line[end])) ++end;
        const std::string_view token = src.line.substr(src.pos, end - src.pos);
        src.pos = end;
        after_value = true;
        const auto star = token.find('*');
        if (star != std::string_view::npos) {
            std::int64_t r = 0;
            if (PARSE_INTEGER(token.substr(0, star), r) != ParseStatus::OK || r < 1 ||
                token.substr(0, star).find_first_of("+-") != std::string_view::npos) {
                ++src.item_number;
                src.fail(LIST_DIRECTED_SYNTAX, token, "a number or a repeat count r*value");
            }
            repeat = r;
            repeat_text = std::string(token.substr(star + 1));
            repeat_null = repeat_text.empty();
            continue;
        }
        ++src.item_number;
        store(src, *it, token);
        ++filled;
        ++it;
    }
    return filled;
}

}  // namespace

int FREE_FORMAT_READ(std::string_view record, std::initializer_list<FreeItem> items,
                      std::string_view context) {
    Source src;
    src.line = record;
    src.next_line = [](std::string_view&) { return false; };
    src.unit = INTERNAL_UNIT;
    src.file = INTERNAL_LIST_DIRECTED_READ;
    src.context = std::string(context);
    return read_items(src, items);
}

int FREE_FORMAT_READ(TextFile& file, std::initializer_list<FreeItem> items) {
    Source src;
    src.line = file.READ_RECORD();
    // The record buffer of the file changes with each read: keep a copy.
    std::string current(src.line);
    src.line = current;
    src.next_line = [&](std::string_view& next) {
        std::string_view r;
        if (!file.TRY_READ_RECORD(r)) return false;
        current.assign(r);
        next = current;
        return true;
    };
    src.unit = file.unit();
    src.file = file.name();
    src.context = file.name() + ", line " + std::to_string(file.records_read());
    return read_items(src, items);
}

}  // namespace vostik::fileio
