#pragma once
// Reading one record by fields (FIXED_COLUMN_READ).
//
// Each field takes the next w columns of the record (blanks where the record
// is shorter); blanks anywhere in a field are ignored and a field of blanks
// only is 0. An integer field holds an optional sign and digits; a real field
// an optional sign, digits with an optional point and an optional exponent
// (E or D and a signed integer, or a signed integer alone); without a point
// the digits carry d implied decimals. Any other character (a letter, the
// asterisks of an overflowed field, a point in an integer field) is error 64
// on the reader's unit and file; so is a number too large for its item.
//
//     FixedColumnReader r(line);                    // unit -5, "Internal Formatted Read"
//     r.set_context("inputdata.dat, line 3");       // names the line in the error detail
//     nx = r.INTEGER_FIELD(10, "NX");
//     dx = r.FIXED_FIELD(10, 0, "DX");
#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/failure.h"

namespace vostik::fileio {

class FixedColumnReader {
public:
    explicit FixedColumnReader(std::string_view record, int unit = INTERNAL_UNIT,
                               std::string file = INTERNAL_FORMATTED_READ);
    // Where the record came from, for the detail line of an error
    // ("inputdata.dat, line 9").
    void set_context(std::string context) { context_ = std::move(context); }

    std::int32_t INTEGER_FIELD(int w, std::string_view item = {});
    double FIXED_FIELD(int w, int d = 0, std::string_view item = {});
    std::string TEXT_FIELD(int w);
    void COLUMN_SKIP(int n);
    // The column after the last one read, from 1.
    int column() const { return static_cast<int>(pos_) + 1; }

private:
    std::string_view take(int w, std::string& compact, std::string& raw);
    [[noreturn]] void fail(std::string_view raw, std::string_view item, const char* expected) const;

    std::string record_;  // a copy: the reader may outlive the line it was made from
    std::size_t pos_ = 0;
    int unit_;
    std::string file_;
    std::string context_;
};

}  // namespace vostik::fileio
