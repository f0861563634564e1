#pragma once
// Support for the tests of the realization, statistics and grid files: a
// temporary working directory entered for the test, file reading helpers and
// a runner for programs with arguments.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

extern char** environ;

namespace vostik_test {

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

// Runs a program with arguments and waits for it; returns its exit status
// (128 + signal when killed, -1 when it cannot start).
inline int run_with_arguments(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace vostik_test
