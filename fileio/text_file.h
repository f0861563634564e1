#pragma once
// Text files: records written through a layout of fixed-width fields, and
// records read one line at a time.
//
// Writing. One statement writes one or more records through a layout; the
// layout's items are the methods of TextRecordWriter, applied left to right.
// The record ends (CR LF in files, LF on the console) when the statement ends,
// that is when the writer object is destroyed at the end of the full
// expression:
//
//     using namespace vostik::fileio;
//     TextFile& f = OPEN_TEXT_FILE(unit, "Grid.out");        // open_file_table.h
//     WRITE_TEXT(f).INTEGER_FIELD(10, k).INTEGER_FIELD(10, i).EXPONENT_FIELD(30, 20, g);
//     WRITE_TEXT(f).LINE_BREAK().LITERAL("     Starting time ........: ").TEXT_FIELD(stamp);
//     CLOSE_FILE(unit);
//
// A value too wide for its field is written as asterisks and reported as
// error 63 on standard error; the statement goes on. Every other failure
// (a refused write) raises its error (failure.h).
//
// Reading. READ_RECORD returns the next line without its line end (LF or
// CR LF); at the end of the file it raises error 24 on the file.
// TRY_READ_RECORD returns false there instead. A record longer than the
// file's record limit (1 MiB) is error 39.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "fileio/output_buffer.h"

namespace vostik::fileio {

enum class LineEnd { CRLF, LF, NONE };

class TextFile {
public:
    // A file on descriptor fd (owned when owns_fd), or, with fd -1, a text
    // variable in memory (contents()).
    TextFile(int fd, bool owns_fd, int unit, std::string name, LineEnd line_end,
             bool truncate_on_first_write);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // A text variable in memory, for writes such as ALPHA_TAG: unit -5,
    // "Internal Formatted Write", records separated by nothing.
    static std::unique_ptr<TextFile> MEMORY(int unit = -5,
                                            std::string name = "Internal Formatted Write",
                                            LineEnd line_end = LineEnd::NONE);
    // A text in memory to be read record by record, as if it were a file of
    // that name: the input a program would find in the file, before it is
    // written.
    static std::unique_ptr<TextFile> READ_FROM_TEXT(std::string_view text, int unit,
                                                    std::string name);

    int unit() const { return unit_; }
    const std::string& name() const { return name_; }
    OutputBuffer& output() { return out_; }
    LineEnd line_end() const { return line_end_; }
    // Console files hand every statement to the system at once.
    void set_flush_each_statement(bool on) { flush_each_statement_ = on; }
    bool flush_each_statement() const { return flush_each_statement_; }

    // Writes the record end (CR LF, LF or nothing).
    void end_record();
    void flush();
    // Flushes and closes the descriptor (when owned).
    void close();
    // This file is the program's run log: a program that ends badly, by an
    // error or an interrupt, writes there why (RUN_PROGRAM, the interrupt
    // handler). Until the file is closed.
    void mark_run_log();
    static TextFile* RUN_LOG();
    std::string_view contents() const { return out_.contents(); }

    // The next record without its line end, valid until the next read.
    // Error 24 at the end of the file, 39 when the system refuses the read.
    std::string_view READ_RECORD();
    bool TRY_READ_RECORD(std::string_view& record);
    // The longest record a read accepts, in characters (line end not
    // counted): a longer one is error 39 on the file, naming its line, so
    // that a file without line ends cannot take memory without bound.
    static constexpr std::size_t RECORD_LIMIT = std::size_t{1} << 20;
    // Records read so far (the line number of the last record read).
    std::int64_t records_read() const { return records_read_; }

    // Called before any byte of a statement is written.
    void before_write() {
        if (truncate_pending_) truncate_now();
    }

private:
    void truncate_now();
    bool fill_input();
    [[noreturn]] void record_too_long() const;

    int fd_;
    bool owns_fd_;
    int unit_;
    std::string name_;
    LineEnd line_end_;
    bool truncate_pending_;
    bool flush_each_statement_ = false;
    OutputBuffer out_;
    // input
    std::unique_ptr<char[]> in_buf_;
    std::size_t in_cap_ = 0, in_begin_ = 0, in_end_ = 0;
    bool in_eof_ = false;
    std::string record_;
    std::int64_t records_read_ = 0;
};

// One write statement on a text file. The items are written left to right;
// the destructor ends the last record (unless an exception is leaving the
// statement).
class TextRecordWriter {
public:
    explicit TextRecordWriter(TextFile& file);
    ~TextRecordWriter();
    TextRecordWriter(const TextRecordWriter&) = delete;
    TextRecordWriter& operator=(const TextRecordWriter&) = delete;

    // The value's digits, a minus sign when negative, right-aligned in w.
    TextRecordWriter& INTEGER_FIELD(int w, std::int64_t value);
    // The value rounded to d decimals, right-aligned in w (point always).
    TextRecordWriter& FIXED_FIELD(int w, int d, double value);
    // The value as 0.d...d times a power of ten, right-aligned in w.
    TextRecordWriter& EXPONENT_FIELD(int w, int d, double value);
    // Text right-aligned in w, or cut to its first w characters.
    TextRecordWriter& TEXT_FIELD(int w, std::string_view text);
    // The whole text, trailing blanks included.
    TextRecordWriter& TEXT_FIELD(std::string_view text);
    // The literal's characters as they stand.
    TextRecordWriter& LITERAL(std::string_view text);
    // n blanks.
    TextRecordWriter& COLUMN_SKIP(int n);
    // Ends the current record and starts a new one.
    TextRecordWriter& LINE_BREAK();

private:
    void overflow();
    TextFile& file_;
    OutputBuffer& out_;
    int exceptions_at_start_;
};

// Starts a write statement on an open text file, or on an open unit.
inline TextRecordWriter WRITE_TEXT(TextFile& file) { return TextRecordWriter(file); }
TextRecordWriter WRITE_TEXT(int unit);

// A free-format line (FREE_FORMAT_LINE): one blank, then the items in order.
// A text item is written unchanged; a number is written after a blank in its
// shortest form that reads back to the same value; a logical as T or F after
// a blank. A statement without items writes an empty line.
class FreeFormatLine {
public:
    explicit FreeFormatLine(TextFile& file);
    ~FreeFormatLine();
    FreeFormatLine(const FreeFormatLine&) = delete;
    FreeFormatLine& operator=(const FreeFormatLine&) = delete;

    FreeFormatLine& text(std::string_view s);
    FreeFormatLine& integer(std::int64_t v);
    FreeFormatLine& real(double v);
    FreeFormatLine& real(float v);
    FreeFormatLine& logical(bool v);

private:
    void start();
    TextFile& file_;
    bool started_ = false;
    int exceptions_at_start_;
};

inline FreeFormatLine FREE_FORMAT_LINE(TextFile& file) { return FreeFormatLine(file); }
// On standard output (unit 6).
FreeFormatLine FREE_FORMAT_LINE();

// Renders one layout into a string (a text variable of that length, unit -5,
// "Internal Formatted Write"): for example
//     std::string tag = INTERNAL_WRITE([&](TextRecordWriter& w) { w.FIXED_FIELD(4, 2, alpha); });
template <class F>
std::string INTERNAL_WRITE(F&& layout) {
    auto mem = TextFile::MEMORY();
    {
        TextRecordWriter w(*mem);
        layout(w);
    }
    return std::string(mem->contents());
}

}  // namespace vostik::fileio
