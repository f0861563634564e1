#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"
#include "tests/support/test_dir.h"

using namespace vostik::fileio;
using vostik_test::read_file;
using vostik_test::TempDir;
using vostik_test::write_file;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    void TearDown() override { CLOSE_ALL_FILES(); }
    TempDir dir;
};

std::string render(void (*layout)(TextRecordWriter&)) {
    auto mem = TextFile::MEMORY(-5, "Internal Formatted Write", LineEnd::CRLF);
    {
        TextRecordWriter w(*mem);
        layout(w);
    }
    return std::string(mem->contents());
}

}  // namespace

TEST_F(TextFileTest, LayoutItemsAndLineBreaks) {
    struct Case {
        void (*layout)(TextRecordWriter&);
        std::string out;
    } cases[] = {
        {[](TextRecordWriter& w) { w.INTEGER_FIELD(10, 1).INTEGER_FIELD(10, 2).EXPONENT_FIELD(30, 20, 1.5); },
         "         1         2    0.15000000000000000000E+01\r\n"},
        {[](TextRecordWriter& w) { w.LINE_BREAK().LITERAL("x"); }, "\r\nx\r\n"},
        {[](TextRecordWriter& w) { w.LINE_BREAK().LINE_BREAK().LITERAL("x"); }, "\r\n\r\nx\r\n"},
        {[](TextRecordWriter& w) { w.LITERAL("a").LINE_BREAK().LINE_BREAK().LITERAL("b"); }, "a\r\n\r\nb\r\n"},
        {[](TextRecordWriter& w) { w.COLUMN_SKIP(5).LITERAL("Starting"); }, "     Starting\r\n"},
        {[](TextRecordWriter& w) { w.TEXT_FIELD(6, "ab").TEXT_FIELD("cd  "); }, "    abcd  \r\n"},
        {[](TextRecordWriter&) {}, "\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.layout), c.out);
}

// An overflowed field: asterisks, one error-63 line, and the statement goes on.
TEST_F(TextFileTest, OverflowReportsErrorSixtyThreeAndContinues) {
    TextFile& f = OPEN_TEXT_FILE(10, dir.file("t.txt"));
    testing::internal::CaptureStderr();
    WRITE_TEXT(f).FIXED_FIELD(4, 2, 10.0).INTEGER_FIELD(3, 7);
    const std::string err = testing::internal::GetCapturedStderr();
    CLOSE_FILE(10);
    EXPECT_EQ(read_file(dir.file("t.txt")), "****  7\r\n");
    EXPECT_EQ(err, "forrtl: error (63): output conversion error, unit 10, file " + dir.file("t.txt") + "\n");

    testing::internal::CaptureStderr();
    const std::string tag = INTERNAL_WRITE([](TextRecordWriter& w) { w.FIXED_FIELD(4, 2, 10.0); });
    EXPECT_EQ(tag, "****");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "forrtl: error (63): output conversion error, unit -5, file Internal Formatted Write\n");
}

TEST_F(TextFileTest, SequentialWriteReplacesAppendAdds) {
    const std::string name = dir.file("a.out");
    write_file(name, "old content that is longer\r\n");
    WRITE_TEXT(OPEN_TEXT_FILE(10, name)).LITERAL("new");
    CLOSE_FILE(10);
    EXPECT_EQ(read_file(name), "new\r\n");
    WRITE_TEXT(OPEN_TEXT_FILE(11, name, FileStatus::UNKNOWN, FileAccess::APPEND)).LITERAL("more");
    CLOSE_FILE(11);
    EXPECT_EQ(read_file(name), "new\r\nmore\r\n");
}

TEST_F(TextFileTest, OpeningByName) {
    // Leading and trailing blanks of the name are dropped.
    const std::string name = dir.file("logconductivity.dat");
    write_file(name, "line 1\r\nline 2\nlast");
    TextFile& f = OPEN_TEXT_FILE(10, " " + name + "  ", FileStatus::OLD);
    EXPECT_EQ(f.name(), name);
    EXPECT_TRUE(IS_OPEN(10));
    EXPECT_EQ(f.READ_RECORD(), "line 1");  // CR LF
    EXPECT_EQ(f.READ_RECORD(), "line 2");  // LF alone
    EXPECT_EQ(f.READ_RECORD(), "last");    // no line end
    EXPECT_EQ(f.records_read(), 3);
    try {
        f.READ_RECORD();
        FAIL() << "no error at the end of the file";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), 24);
        EXPECT_EQ(std::string(e.what()),
                  "forrtl: severe (24): end-of-file during read, unit 10, file " + name);
    }
    CLOSE_FILE(10);
    EXPECT_FALSE(IS_OPEN(10));
    EXPECT_TRUE(IS_OPEN(6));
}

TEST_F(TextFileTest, OpenErrors) {
    struct Case {
        std::string name;
        FileStatus status;
        int error;
    } cases[] = {
        {dir.file("missing.dat"), FileStatus::OLD, 29},
        {dir.file("no/such/dir/x.out"), FileStatus::UNKNOWN, 30},
        {dir.path().string(), FileStatus::UNKNOWN, 30},
        {"   ", FileStatus::UNKNOWN, 43},
        {std::string(5000, 'a'), FileStatus::UNKNOWN, 43},
    };
    for (const auto& c : cases) {
        try {
            OPEN_TEXT_FILE(12, c.name, c.status);
            ADD_FAILURE() << c.name << " opened";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.name;
            EXPECT_EQ(e.unit(), 12);
        }
        EXPECT_FALSE(IS_OPEN(12));
    }
    // Error 29 creates nothing; status UNKNOWN creates the empty file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.dat")));
    TextFile& f = OPEN_TEXT_FILE(12, dir.file("created.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("created.dat")));
    try {
        f.READ_RECORD();
        ADD_FAILURE();
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), 24);
    }
}

// Millions of lines pass through the buffer: a file of many records larger
// than the buffer comes out whole and in order.
TEST_F(TextFileTest, LargeFileThroughTheBuffer) {
    const std::string name = dir.file("G_Fields.out");
    TextFile& f = OPEN_TEXT_FILE(10, name);
    const int n = 50000;
    for (int i = 1; i <= n; ++i) WRITE_TEXT(f).INTEGER_FIELD(10, 1).INTEGER_FIELD(10, i).EXPONENT_FIELD(30, 20, i * 0.5);
    CLOSE_FILE(10);
    const std::string s = read_file(name);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n) * 52);
    EXPECT_EQ(s.substr(52 * 41999, 52), "         1     42000    0.21000000000000000000E+05\r\n");
}

TEST_F(TextFileTest, FreeFormatLine) {
    auto mem = TextFile::MEMORY(-5, "mem", LineEnd::CRLF);
    FREE_FORMAT_LINE(*mem).text("out");
    FREE_FORMAT_LINE(*mem);
    FREE_FORMAT_LINE(*mem).text("end routine Plot2D").logical(true).logical(false);
    FREE_FORMAT_LINE(*mem).text("Dimension:").real(100.0f).real(2.5).integer(-3);
    EXPECT_EQ(mem->contents(), " out\r\n\r\n end routine Plot2D T F\r\n Dimension: 100 2.5 -3\r\n");
}

// A write the system refuses (a full disk) is error 38 on the file.
TEST_F(TextFileTest, RefusedWriteIsErrorThirtyEight) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TextFile& f = OPEN_TEXT_FILE(10, "/dev/full");
    WRITE_TEXT(f).LITERAL("buffered");
    try {
        CLOSE_FILE(10);
        FAIL() << "the refused write went unnoticed";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(std::string(e.what()), "forrtl: severe (38): error during write, unit 10, file /dev/full");
        // The system's reason on a line of its own.
        EXPECT_EQ(e.detail(), "/dev/full: No space left on device");
    }
    EXPECT_FALSE(IS_OPEN(10));
    RecordFile& r = OPEN_RECORD_FILE(11, "/dev/full");
    const std::vector<double> big(1 << 18, 1.0);  // larger than the buffer: written at once
    try {
        r.WRITE_RECORD(big);
        FAIL();
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), 38);
        EXPECT_EQ(e.detail(), "/dev/full: No space left on device");
    }
}

// A line longer than the record limit is error 39 naming its line, whether
// it ends in a line end or the file ends first; lines up to the limit read.
TEST_F(TextFileTest, RecordLongerThanTheLimitIsAReadError) {
    struct Case {
        std::string content;
        bool refused;
    };
    const std::size_t limit = TextFile::RECORD_LIMIT;
    const Case cases[] = {
        {"short\r\n" + std::string(limit, 'x') + "\r\n", false},
        {"short\r\n" + std::string(limit + 1, 'x') + "\r\n", true},
        {"short\r\n" + std::string(limit + 1, 'x'), true},
        {"short\r\n" + std::string(limit, 'x'), false},
        // An endless line: the limit bounds what it can take.
        {"short\r\n" + std::string(limit + 70000, '1'), true},
    };
    for (const Case& c : cases) {
        write_file(dir.file("in.txt"), c.content);
        TextFile& f = OPEN_TEXT_FILE(10, dir.file("in.txt"), FileStatus::OLD);
        EXPECT_EQ(f.READ_RECORD(), "short");
        if (c.refused) {
            try {
                f.READ_RECORD();
                ADD_FAILURE() << "read a record beyond the limit";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.number(), READ_ERROR);
                EXPECT_NE(e.detail().find(", line 2 is longer than 1048576 characters"), std::string::npos)
                    << e.detail();
            }
        } else {
            EXPECT_EQ(f.READ_RECORD().size(), limit);
        }
        CLOSE_FILE(10);
    }
}

TEST(FreeUnit, FirstNumberFromTenNotOpen) {
    vostik_test::TempDir dir;
    EXPECT_EQ(FREE_UNIT(), 10);
    OPEN_TEXT_FILE(10, dir.file("a"));
    OPEN_TEXT_FILE(11, dir.file("b"));
    OPEN_TEXT_FILE(2, dir.file("c"));
    EXPECT_EQ(FREE_UNIT(), 12);
    CLOSE_FILE(10);
    EXPECT_EQ(FREE_UNIT(), 10);
    CLOSE_ALL_FILES();
}

// Status REPLACE: whatever stands under the name (a file, a link to a file
// elsewhere, a dangling link, a hard link, a named pipe) gives way to a new
// regular file; nothing is written through the old entry, and the open
// never waits on a pipe.
TEST_F(TextFileTest, ReplaceCreatesANewFileWhateverStandsThere) {
    namespace fs = std::filesystem;
    TempDir other;
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    const Case cases[] = {
        {"a file", [](const std::string& n) { write_file(n, "old content\r\n"); }},
        {"a link to a file elsewhere", [&](const std::string& n) { fs::create_symlink(other.file("victim"), n); }},
        {"a dangling link", [&](const std::string& n) { fs::create_symlink(other.file("created"), n); }},
        {"a hard link", [&](const std::string& n) { fs::create_hard_link(other.file("victim"), n); }},
        {"a named pipe", [](const std::string& n) { ASSERT_EQ(::mkfifo(n.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(other.file("victim"), "precious");
        const std::string name = dir.file("G_Fields.out");
        c.plant(name);
        WRITE_TEXT(OPEN_TEXT_FILE(10, name, FileStatus::REPLACE)).LITERAL("new");
        CLOSE_FILE(10);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
        EXPECT_EQ(read_file(name), "new\r\n");
        EXPECT_EQ(read_file(other.file("victim")), "precious");
        EXPECT_FALSE(fs::exists(other.file("created")));
        fs::remove(name);
    }
}

// A name that cannot be removed (another user's file in a folder with the
// sticky bit) is error 30 naming the file and the reason; the file stays
// as it was. Root may remove anything: the open runs as another user.
TEST_F(TextFileTest, ReplaceThatCannotRemoveIsAnOpenFailure) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
    const std::string name = dir.file("Grid.out");
    write_file(name, "root's file");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            try {
                OPEN_TEXT_FILE(10, name, FileStatus::REPLACE);
            } catch (const RunTimeError& e) {
                std::fprintf(stderr, "%s\n%s\n", e.what(), e.detail().c_str());
                ::_exit(e.number());
            }
            ::_exit(0);
        },
        testing::ExitedWithCode(30),
        "forrtl: severe \\(30\\): open failure, unit 10, file .*Grid.out\n.*Grid.out stands there and cannot "
        "be removed to make a new file: Operation not permitted");
    EXPECT_EQ(read_file(name), "root's file");
}

// Inputs are opened once, without waiting, and what the descriptor is
// decides: a regular file (also through a link) is open for reading; a
// named pipe, a device or a directory is closed again and the number
// stays free.
TEST_F(TextFileTest, InputOpenTellsWhatTheDescriptorIs) {
    namespace fs = std::filesystem;
    write_file(dir.file("real.dat"), "line 1\r\n");
    fs::create_symlink(dir.file("real.dat"), dir.path() / "link.dat");
    ASSERT_EQ(::mkfifo(dir.file("pipe.dat").c_str(), 0600), 0);
    struct Case {
        std::string name;
        FileKind kind;
    };
    const Case cases[] = {
        {dir.file("real.dat"), FileKind::REGULAR},
        {dir.file("link.dat"), FileKind::REGULAR},
        {dir.file("pipe.dat"), FileKind::FIFO},
        {"/dev/zero", FileKind::CHARACTER_DEVICE},
        {dir.path().string(), FileKind::DIRECTORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileKind kind = FileKind::OTHER;
        TextFile* f = OPEN_TEXT_INPUT(1, c.name, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(f != nullptr, c.kind == FileKind::REGULAR);
        EXPECT_EQ(IS_OPEN(1), c.kind == FileKind::REGULAR);
        if (f != nullptr) {
            EXPECT_EQ(f->READ_RECORD(), "line 1");
        }
        CLOSE_FILE(1);
    }
    EXPECT_EQ(FILE_KIND_TEXT(FileKind::FIFO), "a named pipe (FIFO)");
    try {
        FileKind kind;
        OPEN_TEXT_INPUT(1, dir.file("missing.dat"), kind);
        ADD_FAILURE() << "a missing file opened";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), FILE_NOT_FOUND);
    }
}
