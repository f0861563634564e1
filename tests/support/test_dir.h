#pragma once
// Files and folders of a test: a fresh temporary directory removed
// afterwards, or a named one kept for a look, entering a directory for a
// while, whole files read and written as bytes, the records of a text file,
// searches in a program's output.
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/open_file_table.h"

namespace vostik_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vostik-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The whole file as it stands (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// temp/vostik_<name>_<pid>, emptied and created, and kept after the test
// (for a look at what it wrote, such as window snapshots).
inline std::filesystem::path scratch_dir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vostik_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// temp/vostik_<area>_<test name>_<pid> for the running test, emptied and
// created.
inline std::filesystem::path test_dir(const std::string& area) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return scratch_dir(area + "_" + std::string(info->name()));
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How often `part` stands in `text`, overlapping places counted.
inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// Makes a directory the working directory while the object lives.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& p) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(p);
    }
    ~InDirectory() { std::filesystem::current_path(previous_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Enters a fresh temporary directory for the test's lifetime; every file
// still open is closed before it is left.
class InTempDir {
public:
    InTempDir() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~InTempDir() {
        vostik::fileio::CLOSE_ALL_FILES();
        std::filesystem::current_path(previous_);
    }
    const TempDir& dir() const { return dir_; }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }
    std::uintmax_t size(const std::string& name) const { return std::filesystem::file_size(dir_.path() / name); }
    std::string read(const std::string& name) const { return read_file(dir_.file(name)); }
    // The names of the regular files in the directory, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

// The records of a text file without their CR LF; a file not ending in CR LF
// leaves its tail as a last record.
inline std::vector<std::string> split_records(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

}  // namespace vostik_test
