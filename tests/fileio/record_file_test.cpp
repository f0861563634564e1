/*
 * Tests unformatted record files. Each record is framed by its byte length, written as a 4-byte
 * little-endian integer both before and after the data, and READ_RECORD returns only the data
 * bytes. With a subrecord limit, a long record is split into chained parts whose negative lengths
 * mark a continuation. Reading past the last record raises error 24. APPEND access adds records
 * after the existing ones, while a plain open starts the file again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

using namespace vostik::fileio;

namespace {

// Reads a 4-byte length marker at offset pos in host byte order; the first test also checks a
// single byte to confirm little-endian order.
std::int32_t int_at(const std::string& s, std::size_t pos) {
    std::int32_t v;
    std::memcpy(&v, s.data() + pos, 4);
    return v;
}

}  // namespace

// Two records of 16 and 24 data bytes: 4 + 16 + 4 + 4 + 24 + 4 = 56 bytes.
TEST(RecordFile, FramesEachRecord) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("G_Fields_unfmt.out");
    RecordFile& f = OPEN_RECORD_FILE(10, name);
    const std::vector<double> a{1.0, 2.0};
    const std::vector<double> b{3.0, 4.0, 5.0};
    f.WRITE_RECORD(a);
    f.WRITE_RECORD(b);
    CLOSE_FILE(10);
    const std::string s = vostik_test::read_file(name);
    ASSERT_EQ(s.size(), 56u);
    EXPECT_EQ(int_at(s, 0), 16);
    EXPECT_EQ(int_at(s, 20), 16);
    EXPECT_EQ(int_at(s, 24), 24);
    EXPECT_EQ(int_at(s, 52), 24);
    double v;
    std::memcpy(&v, s.data() + 28, 8);
    EXPECT_EQ(v, 3.0);
    // Little-endian bytes of the length.
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 16);

    RecordFile& r = OPEN_RECORD_FILE(11, name, FileStatus::OLD);
    EXPECT_EQ(r.READ_RECORD().size(), 16u);
    const auto second = r.READ_RECORD();
    ASSERT_EQ(second.size(), 24u);
    std::memcpy(&v, second.data() + 16, 8);
    EXPECT_EQ(v, 5.0);
    try {
        r.READ_RECORD();
        ADD_FAILURE();
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), 24);
    }
    CLOSE_ALL_FILES();
}

// With a subrecord limit of 10 bytes, a record of 25 bytes is framed
// -10 d 10 | -10 d -10 | 5 d -5; parts of several spans form one record.
TEST(RecordFile, SubrecordChain) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("chain.out");
    std::vector<unsigned char> bytes(25);
    std::iota(bytes.begin(), bytes.end(), 1);
    RecordFile& f = OPEN_RECORD_FILE(10, name);
    f.set_subrecord_limit(10);
    // The record is written from two spans of 7 and 18 bytes. The frames depend only on the
    // 25-byte total, so the first 10-byte part crosses the boundary between the spans.
    f.WRITE_RECORD({std::as_bytes(std::span<const unsigned char>(bytes.data(), 7)),
                    std::as_bytes(std::span<const unsigned char>(bytes.data() + 7, 18))});
    f.WRITE_RECORD(std::span<const unsigned char>(bytes.data(), 10));  // exactly the limit: one part
    CLOSE_FILE(10);
    const std::string s = vostik_test::read_file(name);
    // 25 data bytes in three parts, each with two markers, plus the 10-byte record with its two
    // markers: 25 + 24 + 10 + 8 = 67 bytes.
    ASSERT_EQ(s.size(), 25u + 6 * 4 + 10 + 8);
    EXPECT_EQ(int_at(s, 0), -10);
    EXPECT_EQ(int_at(s, 14), 10);
    EXPECT_EQ(int_at(s, 18), -10);
    EXPECT_EQ(int_at(s, 32), -10);
    EXPECT_EQ(int_at(s, 36), 5);
    EXPECT_EQ(int_at(s, 45), -5);
    EXPECT_EQ(int_at(s, 49), 10);
    EXPECT_EQ(int_at(s, 63), 10);
    // Byte 13 is the last data byte of the first part, value 10 because iota starts at 1. Byte 22
    // is the first data byte of the second part, value 11, so the data continues across parts
    // without a gap.
    EXPECT_EQ(static_cast<unsigned char>(s[4 + 9]), 10);
    EXPECT_EQ(static_cast<unsigned char>(s[22]), 11);

    RecordFile& r = OPEN_RECORD_FILE(11, name, FileStatus::OLD);
    const auto back = r.READ_RECORD();
    ASSERT_EQ(back.size(), 25u);
    EXPECT_EQ(std::memcmp(back.data(), bytes.data(), 25), 0);
    EXPECT_EQ(r.READ_RECORD().size(), 10u);
    CLOSE_ALL_FILES();
}

TEST(RecordFile, AppendAddsRecords) {
    vostik_test::TempDir dir;
    const std::string name = dir.file("a.out");
    const std::vector<std::int32_t> v{7};
    OPEN_RECORD_FILE(10, name).WRITE_RECORD(v);
    CLOSE_FILE(10);
    OPEN_RECORD_FILE(10, name, FileStatus::UNKNOWN, FileAccess::APPEND).WRITE_RECORD(v);
    CLOSE_FILE(10);
    // One int32 record takes 4 + 4 + 4 = 12 bytes, so after the append the file holds two records,
    // 24 bytes.
    EXPECT_EQ(vostik_test::read_file(name).size(), 24u);
    OPEN_RECORD_FILE(10, name).WRITE_RECORD(v);  // from the start again
    CLOSE_FILE(10);
    EXPECT_EQ(vostik_test::read_file(name).size(), 12u);
}
