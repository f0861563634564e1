#pragma once
// Test helpers for files and texts: a scratch working directory, whole files
// read and written as bytes, and searches in a program's output.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace vostik::test {

// temp/vostik_<name>_<pid>, emptied and created.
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

// The whole file as it stands (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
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

}  // namespace vostik::test
