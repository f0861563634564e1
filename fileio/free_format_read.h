#pragma once
// Free-format reading (FREE_FORMAT_READ): fills a list of numeric items from
// values in free form.
//
// Values are separated by blanks or tabs, or by a comma with optional blanks
// around it. r*v stands for r copies of v; r* and an empty place between two
// commas are null values, which leave their items unchanged. A slash ends the
// statement, the remaining items keep their values. Integer items take an
// optionally signed integer; real items an optionally signed number with an
// optional point and exponent, or NaN / Inf / Infinity.
//
// Errors: a value that is not a number is 59; a number its item cannot hold
// (a real for an integer item, a value out of range) is 64; running out of
// values is 24 (on -5 "Internal List-Directed Read" for a text variable, on
// the file for a file).
//
//     std::int32_t label; double x, y;
//     FREE_FORMAT_READ(line, {label, x, y});                 // one record
//     FREE_FORMAT_READ(TEXT_UNIT(20), {nx, ny, nz});         // as many lines as needed
//
// A read from a file takes as many lines as it needs and drops the rest of
// its last line; a read without items skips one line.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vostik::fileio {

class TextFile;

// One item of a free-format read: a reference to the variable it fills.
class FreeItem {
public:
    enum class Kind { INT32, FLOAT64, FLOAT32 };
    FreeItem(std::int32_t& v) : kind_(Kind::INT32), ptr_(&v) {}
    FreeItem(double& v) : kind_(Kind::FLOAT64), ptr_(&v) {}
    FreeItem(float& v) : kind_(Kind::FLOAT32), ptr_(&v) {}
    Kind kind() const { return kind_; }
    void* ptr() const { return ptr_; }

private:
    Kind kind_;
    void* ptr_;
};

// From one record (a text variable). `context` names the record in the
// detail line of an error ("logconductivity.dat, measurement row 2 (line 14)").
// Returns the number of items that received a value (null values and a
// slash leave items without one).
int FREE_FORMAT_READ(std::string_view record, std::initializer_list<FreeItem> items,
                     std::string_view context = {});
// From the next lines of an open text file.
int FREE_FORMAT_READ(TextFile& file, std::initializer_list<FreeItem> items);

// A free-format read that hands its failure back instead of raising it, for
// a caller that tells the user itself (the front end's message boxes).
struct FreeReadOutcome {
    int filled = 0;      // items that received a value
    int error = 0;       // 0, or the error FREE_FORMAT_READ would raise: 24, 59, 64
    int item = 0;        // the item (from 1) the failing value was meant for
    std::string value;   // the failing value as it stands
    std::string detail;  // what FREE_FORMAT_READ would say after its context:
                         // value 3 "x.5" is not a number; 2 of 3 values found
    bool ok() const { return error == 0; }
};

// The next line of an input, false at its end.
using NextLine = std::function<bool(std::string_view&)>;

// Reads `items` from `first_line` and, when they need more values, from the
// lines `next_line` hands out (none when it is empty), with the rules of
// FREE_FORMAT_READ. With allow_special false, NaN, Inf and Infinity are not
// numbers (error 59) but text like any other.
FreeReadOutcome try_free_format_read(std::string_view first_line, std::initializer_list<FreeItem> items,
                                     bool allow_special = true, const NextLine& next_line = {});

}  // namespace vostik::fileio
