/*
 * Splits free-form text into values and stores each into the next item of a FreeItem list. Each
 * entry point builds a Source (the current line, a read position, an optional way to fetch further
 * lines, and the outcome so far) and hands it to read_items. read_items walks the text token by
 * token, expands r*v repeats and null values, and calls store to convert each value for its item's
 * type. Failures are recorded in the Source's outcome rather than thrown: try_free_format_read
 * returns that outcome, while the two FREE_FORMAT_READ overloads raise it with the unit, file and
 * text that name the record.
 */
#include "fileio/free_format_read.h"

#include <cmath>

#include "fileio/failure.h"
#include "fileio/number_parse.h"
#include "fileio/text_file.h"

namespace vostik::fileio {

namespace {

// Tab and carriage return count as blanks, so a carriage return left at the end of a record
// separates the last value instead of joining it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// A value runs up to the first blank, comma or slash; the slash is left unread, so read_items sees
// it as the end of the statement.
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

// The state one read carries across lines. item_number counts the values handed out so far, nulls
// and each repeat copy included, so at a failure it is the position, from 1, of the item being
// filled.
struct Source {
    std::string_view line;
    std::size_t pos = 0;
    const NextLine* next_line = nullptr;  // none: one record only
    bool allow_special = true;
    int item_number = 0;
    FreeReadOutcome outcome;

    // Records the failure of the current value; false, for the caller to return.
    bool fail(int number, std::string_view value, const char* expected) {
        // The caller has already advanced item_number, so the detail names the value the failure
        // is for, e.g. value 3 "x.5" is not a number.
        outcome.error = number;
        outcome.item = item_number;
        outcome.value = std::string(value);
        outcome.detail = "value " + std::to_string(item_number);
        if (!value.empty()) outcome.detail += " \"" + std::string(value) + "\"";
        outcome.detail += std::string(" is not ") + expected;
        return false;
    }
};

// Stores one value into an item; false (the failure recorded) when it cannot.
bool store(Source& src, const FreeItem& item, std::string_view text) {
    switch (item.kind()) {
        case FreeItem::Kind::INT32: {
            std::int64_t v = 0;
            const ParseStatus s = PARSE_INTEGER(text, v);
            if (s == ParseStatus::OK && v >= INT32_MIN && v <= INT32_MAX) {
                *static_cast<std::int32_t*>(item.ptr()) = static_cast<std::int32_t>(v);
                return true;
            }
            // An integer item first tries an integer. Text that still reads as a real (2.5, 1e3),
            // or an integer beyond 32 bits, is the conversion error; only text that is no number
            // at all is the syntax error.
            double d = 0;
            if (s == ParseStatus::NOT_A_NUMBER &&
                PARSE_REAL(text, 0, src.allow_special, d) != ParseStatus::OK)
                return src.fail(LIST_DIRECTED_SYNTAX, text, "a number");
            return src.fail(INPUT_CONVERSION, text, "an integer from -2147483648 to 2147483647");
        }
        case FreeItem::Kind::FLOAT64:
        case FreeItem::Kind::FLOAT32: {
            double v = 0;
            // Implied decimals are 0 here and the D exponent is accepted, so "1.5D2" reads as 150.
            const ParseStatus s = PARSE_REAL(text, 0, src.allow_special, v);
            if (s == ParseStatus::NOT_A_NUMBER) return src.fail(LIST_DIRECTED_SYNTAX, text, "a number");
            if (s == ParseStatus::OUT_OF_RANGE) return src.fail(INPUT_CONVERSION, text, "a number in range");
            if (item.kind() == FreeItem::Kind::FLOAT64) {
                *static_cast<double*>(item.ptr()) = v;
            } else {
                const float f = static_cast<float>(v);
                // A finite double beyond the float range is refused, while NaN or an infinity
                // given as such is stored as it is.
                if (std::isinf(f) && std::isfinite(v))
                    return src.fail(INPUT_CONVERSION, text, "a single-precision number in range");
                *static_cast<float*>(item.ptr()) = f;
            }
            return true;
        }
    }
    return true;
}

// Fills the items; false when a value fails or the input ends first.
bool read_items(Source& src, std::initializer_list<FreeItem> items) {
    // This is the outcome's own count, so values stored before a failure stay counted.
    int& filled = src.outcome.filled;
    auto it = items.begin();
    bool after_value = false;  // a comma now separates, it is not a null value
    long long repeat = 0;      // copies of `repeat_text` still to hand out
    std::string repeat_text;
    bool repeat_null = false;

    while (it != items.end()) {
        // Pending repeat copies are handed out before more text is read. A count larger than the
        // items left is cut short when the items end: 5*0 for three items fills all three and
        // drops the rest.
        if (repeat > 0) {
            ++src.item_number;
            if (!repeat_null) {
                if (!store(src, *it, repeat_text)) return false;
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
            // next_line is null for a single record, or may be an empty function (the default of
            // try_free_format_read). Either means the input has ended, e.g. item 2 with "1 of 3
            // values found".
            if (src.next_line == nullptr || !*src.next_line || !(*src.next_line)(next)) {
                src.outcome.error = END_OF_FILE;
                src.outcome.item = static_cast<int>(it - items.begin()) + 1;
                src.outcome.detail = std::to_string(it - items.begin()) + " of " +
                                     std::to_string(items.size()) + " values found";
                return false;
            }
            src.line = next;
            src.pos = 0;
            continue;
        }
        const char c = src.line[src.pos];
        // A slash ends the read without error; the items not yet reached keep their values.
        if (c == '/') return true;
        if (c == ',') {
            ++src.pos;
            // A comma after a value, even past blanks or a line end, only separates; any other
            // comma is a null value. So in "1,,3" the second item keeps its value, and in ",5" the
            // first one does.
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
            // The count must be plain digits and at least 1. PARSE_INTEGER alone would accept a
            // sign, so +2*5, 0*5 and *5 are all refused.
            if (PARSE_INTEGER(token.substr(0, star), r) != ParseStatus::OK || r < 1 ||
                token.substr(0, star).find_first_of("+-") != std::string_view::npos) {
                ++src.item_number;
                return src.fail(LIST_DIRECTED_SYNTAX, token, "a number or a repeat count r*value");
            }
            // r* with nothing after it hands out r null values; after_value is already set, so a
            // comma right after the token only separates.
            repeat = r;
            repeat_text = std::string(token.substr(star + 1));
            repeat_null = repeat_text.empty();
            continue;
        }
        ++src.item_number;
        if (!store(src, *it, token)) return false;
        ++filled;
        ++it;
    }
    return true;
}

// Raises the failure of a read as FREE_FORMAT_READ does: the detail line
// names the record (`context`, or "free-format read").
[[noreturn]] void raise_failure(const FreeReadOutcome& o, int unit, std::string_view file,
                                std::string_view context) {
    std::string detail = context.empty() ? std::string("free-format read") : std::string(context);
    detail += ": " + o.detail;
    RAISE(o.error, unit, file, detail);
}

}  // namespace

FreeReadOutcome try_free_format_read(std::string_view first_line, std::initializer_list<FreeItem> items,
                                     bool allow_special, const NextLine& next_line) {
    Source src;
    src.line = first_line;
    src.next_line = &next_line;
    src.allow_special = allow_special;
    // The result is not needed: outcome.error stays 0 both for a full read and for one ended by a
    // slash.
    read_items(src, items);
    return std::move(src.outcome);
}

int FREE_FORMAT_READ(std::string_view record, std::initializer_list<FreeItem> items,
                     std::string_view context) {
    Source src;
    src.line = record;
    // next_line stays null, so running out of values in this one record is END_OF_FILE on the
    // internal unit.
    if (!read_items(src, items))
        raise_failure(src.outcome, INTERNAL_UNIT, INTERNAL_LIST_DIRECTED_READ, context);
    return src.outcome.filled;
}

int FREE_FORMAT_READ(TextFile& file, std::initializer_list<FreeItem> items) {
    Source src;
    // The first line is taken before any item is looked at, so a read without items still consumes
    // one line.
    src.line = file.READ_RECORD();
    // The record buffer of the file changes with each read: keep a copy.
    std::string current(src.line);
    src.line = current;
    const NextLine next_line = [&](std::string_view& next) {
        std::string_view r;
        if (!file.TRY_READ_RECORD(r)) return false;
        // assign invalidates the view src.line held of the previous line; read_items replaces that
        // view with `next` before reading on.
        current.assign(r);
        next = current;
        return true;
    };
    src.next_line = &next_line;
    // Taken after the first line and before any further one, so the error names the line the read
    // began on even when the failure lies on a later line.
    const std::int64_t first_line = file.records_read();
    if (!read_items(src, items))
        raise_failure(src.outcome, file.unit(), file.name(),
                      file.name() + ", line " + std::to_string(first_line));
    return src.outcome.filled;
}

}  // namespace vostik::fileio
