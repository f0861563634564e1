#include "fileio/open_file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "fileio/failure.h"

namespace vostik::fileio {

namespace {

using Entry = std::variant<std::unique_ptr<TextFile>, std::unique_ptr<RecordFile>>;

std::map<int, Entry>& table() {
    static std::map<int, Entry> t;
    return t;
}

int open_descriptor(int unit, std::string_view raw_name, FileStatus status, FileAccess access,
                    std::string& name) {
    name = std::string(TRIM_FILE_NAME(raw_name));
    if (name.empty()) RAISE(FILE_NAME_ERROR, unit, raw_name);
    if (name.size() >= 4096) RAISE(FILE_NAME_ERROR, unit, name);
    int flags = O_CLOEXEC;
    if (status == FileStatus::UNKNOWN) flags |= O_CREAT;
    if (status == FileStatus::REPLACE) {
        // A directory of the name stays, and the creation below fails on it.
        struct stat old {};
        if (::lstat(name.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) ::unlink(name.c_str());
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    }
    if (access == FileAccess::APPEND) flags |= O_APPEND;
    int fd = ::open(name.c_str(), flags | O_RDWR, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR) &&
        status == FileStatus::OLD) {
        // A file that may only be read.
        fd = ::open(name.c_str(), (flags & ~O_APPEND) | O_RDONLY, 0666);
    }
    if (fd < 0) {
        const int error = errno;
        const std::string reason = name + ": " + std::strerror(error);
        switch (error) {
            case ENOENT:
                if (status == FileStatus::OLD) {
                    // A missing directory in the path is an open failure,
                    // a missing file "file not found".
                    RAISE(FILE_NOT_FOUND, unit, name, reason);
                }
                RAISE(OPEN_FAILURE, unit, name, reason);
            case ENAMETOOLONG:
            case EINVAL:
                RAISE(FILE_NAME_ERROR, unit, name, reason);
            case EEXIST:
                if (status == FileStatus::REPLACE)
                    RAISE(OPEN_FAILURE, unit, name, name + " stands there and cannot be replaced (is it a directory?)");
                RAISE(OPEN_FAILURE, unit, name, reason);
            default:
                RAISE(OPEN_FAILURE, unit, name, reason);
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        RAISE(OPEN_FAILURE, unit, name, "\"" + name + "\" is a directory");
    }
    return fd;
}

void close_entry(Entry& e) {
    std::visit([](auto& f) { f->close(); }, e);
}

}  // namespace

std::string_view TRIM_FILE_NAME(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

TextFile& OPEN_TEXT_FILE(int unit, std::string_view name, FileStatus status, FileAccess access) {
    if (unit == CONSOLE_UNIT) throw std::logic_error("file number 6 is standard output");
    CLOSE_FILE(unit);
    std::string trimmed;
    const int fd = open_descriptor(unit, name, status, access, trimmed);
    auto f = std::make_unique<TextFile>(fd, true, unit, trimmed, LineEnd::CRLF,
                                        access == FileAccess::SEQUENTIAL);
    TextFile& ref = *f;
    table()[unit] = std::move(f);
    return ref;
}

RecordFile& OPEN_RECORD_FILE(int unit, std::string_view name, FileStatus status,
                             FileAccess access) {
    if (unit == CONSOLE_UNIT) throw std::logic_error("file number 6 is standard output");
    CLOSE_FILE(unit);
    std::string trimmed;
    const int fd = open_descriptor(unit, name, status, access, trimmed);
    auto f = std::make_unique<RecordFile>(fd, unit, trimmed, access == FileAccess::SEQUENTIAL);
    RecordFile& ref = *f;
    table()[unit] = std::move(f);
    return ref;
}

void CLOSE_FILE(int unit) {
    if (unit == CONSOLE_UNIT) {
        CONSOLE().flush();
        return;
    }
    auto& t = table();
    auto it = t.find(unit);
    if (it == t.end()) return;
    // The number is free again even when the last flush fails.
    Entry e = std::move(it->second);
    t.erase(it);
    close_entry(e);
}

bool IS_OPEN(int unit) { return unit == CONSOLE_UNIT || table().count(unit) != 0; }

TextFile& TEXT_UNIT(int unit) {
    if (unit == CONSOLE_UNIT) return CONSOLE();
    auto& t = table();
    auto it = t.find(unit);
    if (it == t.end() || !std::holds_alternative<std::unique_ptr<TextFile>>(it->second))
        throw std::logic_error("file number " + std::to_string(unit) + " is not an open text file");
    return *std::get<std::unique_ptr<TextFile>>(it->second);
}

TextFile& CONSOLE() {
    static TextFile* console = [] {
        auto* f = new TextFile(STDOUT_FILENO, false, CONSOLE_UNIT, "stdout", LineEnd::LF, false);
        f->set_flush_each_statement(true);
        // A console that is gone (a closed pipe, a lost terminal) loses the
        // lines, not the run.
        f->output().set_drop_write_errors(true);
        return f;
    }();
    return *console;
}

void CLOSE_ALL_FILES(bool report_errors) {
    std::optional<RunTimeError> first;
    auto& t = table();
    while (!t.empty()) {
        Entry e = std::move(t.begin()->second);
        t.erase(t.begin());
        try {
            close_entry(e);
        } catch (const RunTimeError& err) {
            if (!first) first = err;
        }
    }
    try {
        CONSOLE().flush();
    } catch (const RunTimeError&) {
    }
    if (report_errors && first) throw *first;
}

int FREE_UNIT() {
    int number = 10;
    while (IS_OPEN(number)) ++number;
    return number;
}

}  // namespace vostik::fileio
