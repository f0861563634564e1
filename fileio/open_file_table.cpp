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

// How often a name is removed and a new file created in its place before
// the open gives up: something that puts a file there again each time
// cannot hold the run for ever.
constexpr int REPLACE_ATTEMPTS = 8;

[[noreturn]] void raise_open_error(int error, int unit, const std::string& name, FileStatus status) {
    const std::string reason = SYSTEM_REASON(name, error);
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
        default:
            RAISE(OPEN_FAILURE, unit, name, reason);
    }
}

std::string checked_name(int unit, std::string_view raw_name) {
    std::string name(TRIM_FILE_NAME(raw_name));
    if (name.empty()) RAISE(FILE_NAME_ERROR, unit, raw_name);
    if (name.size() >= 4096) RAISE(FILE_NAME_ERROR, unit, name);
    return name;
}

// A new regular file under the name, in place of whatever stood there (a
// file, a link, a named pipe; not a directory). The creation never follows
// a link nor opens what another process puts under the name after the
// removal: it fails instead, and the removal and creation are tried again.
int create_replacing(int unit, const std::string& name, int flags) {
    for (int attempt = 0; attempt < REPLACE_ATTEMPTS; ++attempt) {
        struct stat old {};
        if (::lstat(name.c_str(), &old) == 0) {
            if (S_ISDIR(old.st_mode))
                RAISE(OPEN_FAILURE, unit, name, name + " stands there and cannot be replaced (is it a directory?)");
            if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
                const int error = errno;
                RAISE(OPEN_FAILURE, unit, name,
                      name + " stands there and cannot be removed to make a new file: " + std::strerror(error));
            }
        }
        const int fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) raise_open_error(errno, unit, name, FileStatus::REPLACE);
    }
    RAISE(OPEN_FAILURE, unit, name,
          name + " was put back each time it was removed (" + std::to_string(REPLACE_ATTEMPTS) +
              " times); nothing has been written through it");
}

int open_descriptor(int unit, std::string_view raw_name, FileStatus status, FileAccess access,
                    std::string& name) {
    name = checked_name(unit, raw_name);
    int flags = O_CLOEXEC | O_RDWR;
    if (access == FileAccess::APPEND) flags |= O_APPEND;
    int fd = -1;
    if (status == FileStatus::REPLACE) {
        fd = create_replacing(unit, name, flags);
    } else {
        if (status == FileStatus::UNKNOWN) flags |= O_CREAT;
        fd = ::open(name.c_str(), flags, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR) &&
            status == FileStatus::OLD) {
            // A file that may only be read.
            fd = ::open(name.c_str(), (flags & ~(O_APPEND | O_RDWR)) | O_RDONLY, 0666);
        }
        if (fd < 0) raise_open_error(errno, unit, name, status);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        RAISE(OPEN_FAILURE, unit, name, "\"" + name + "\" is a directory");
    }
    if (status == FileStatus::REPLACE) {
        // A file just created is regular; a file system that did not honour
        // the exclusive creation is not written through.
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            RAISE(OPEN_FAILURE, unit, name, name + " is not a regular file after its creation; nothing has been written");
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::REGULAR;
    if (S_ISDIR(mode)) return FileKind::DIRECTORY;
    if (S_ISFIFO(mode)) return FileKind::FIFO;
    if (S_ISCHR(mode)) return FileKind::CHARACTER_DEVICE;
    if (S_ISBLK(mode)) return FileKind::BLOCK_DEVICE;
    if (S_ISSOCK(mode)) return FileKind::SOCKET;
    return FileKind::OTHER;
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

TextFile* OPEN_TEXT_INPUT(int unit, std::string_view raw_name, FileKind& kind) {
    if (unit == CONSOLE_UNIT) throw std::logic_error("file number 6 is standard output");
    CLOSE_FILE(unit);
    const std::string name = checked_name(unit, raw_name);
    // Without O_NONBLOCK a named pipe would hold the open until a writer
    // came; O_NOCTTY keeps a terminal from becoming the program's own.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) raise_open_error(errno, unit, name, FileStatus::OLD);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        raise_open_error(error, unit, name, FileStatus::OLD);
    }
    kind = kind_of(st.st_mode);
    if (kind != FileKind::REGULAR) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto f = std::make_unique<TextFile>(fd, true, unit, name, LineEnd::CRLF, false);
    TextFile* ref = f.get();
    table()[unit] = std::move(f);
    return ref;
}

std::string_view FILE_KIND_TEXT(FileKind kind) {
    switch (kind) {
        case FileKind::REGULAR: return "a regular file";
        case FileKind::DIRECTORY: return "a directory";
        case FileKind::FIFO: return "a named pipe (FIFO)";
        case FileKind::CHARACTER_DEVICE: return "a character device";
        case FileKind::BLOCK_DEVICE: return "a block device";
        case FileKind::SOCKET: return "a socket";
        case FileKind::OTHER: break;
    }
    return "not a file";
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
