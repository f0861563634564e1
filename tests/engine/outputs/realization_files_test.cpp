/*
 * Tests the writers of the per-realization G and Y files. Names are built from field, output
 * option and alpha tag. Text files hold two header lines plus one 50-character line per value,
 * each ended by CR LF, so 52 bytes. Record files hold one length-delimited record per realization.
 * Other cases cover options that write nothing, replacement of old files, and the four-character
 * alpha tag. Values sit realization after realization, cell i of realization r at index (r-1)N +
 * i-1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/outputs/realization_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::InTempDir;
using vostik_test::split_records;

namespace {

std::vector<double> random_fields(std::size_t count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> nd(0.0, 3.0);
    std::vector<double> v(count);
    // rng() % 9 - 4 scales each value by 10^-4 to 10^4, so the text exponents vary.
    for (double& x : v) x = nd(rng) * std::pow(10.0, static_cast<int>(rng() % 9) - 4);
    return v;
}

}  // namespace

TEST(RealizationFiles, Names) {
    // Option 1 gives text, option 2 the _unfmt record form, any other an empty name; only Y names
    // carry the alpha tag.
    EXPECT_EQ(REALIZATION_FILE_NAME('G', 1, "1.25"), "G_Fields.out");
    EXPECT_EQ(REALIZATION_FILE_NAME('G', 2, "1.25"), "G_Fields_unfmt.out");
    EXPECT_EQ(REALIZATION_FILE_NAME('Y', 1, "1.25"), "Y_Fields_alpha_1.25.out");
    EXPECT_EQ(REALIZATION_FILE_NAME('Y', 2, "-.50"), "Y_Fields_unfmt_alpha_-.50.out");
    // "Y_Fields_alpha_" has 15 characters, the tag 4 and ".out" 4, giving 23; "_unfmt" adds 6 for
    // 29.
    EXPECT_EQ(REALIZATION_FILE_NAME('Y', 1, "1.25").size(), 23u);
    EXPECT_EQ(REALIZATION_FILE_NAME('Y', 2, "1.25").size(), 29u);
    EXPECT_EQ(REALIZATION_FILE_NAME('G', 3, "1.25"), "");
}

// N = 2, K = 3: G(1,.) = 1, 2, 3 and G(2,.) = 2, 4, 6, with the Y file.
TEST(RealizationFiles, TextFileOfTheSmallEnsemble) {
    InTempDir wd;
    const std::vector<double> g = {1, 2, 2, 4, 3, 6};
    const std::vector<double> y = {-1.5, 0, 0.25, 1e-300, 1e100, -7};
    // Output option 1 (text) and Y_SCHEME 1, so both the G and the Y file are written.
    WRITE_REALIZATION_FILES(g, y, 2, 3, 1, 1, "1.25");
    fileio::CLOSE_ALL_FILES();

    EXPECT_EQ(wd.files(), (std::vector<std::string>{"G_Fields.out", "Y_Fields_alpha_1.25.out"}));
    EXPECT_EQ(wd.read("G_Fields.out"),
              "  Field n.      iEle                       G(iEle)\r\n"
              "  --------  --------  ----------------------------\r\n"
              "         1         1    0.10000000000000000000E+01\r\n"
              "         1         2    0.20000000000000000000E+01\r\n"
              "         2         1    0.20000000000000000000E+01\r\n"
              "         2         2    0.40000000000000000000E+01\r\n"
              "         3         1    0.30000000000000000000E+01\r\n"
              "         3         2    0.60000000000000000000E+01\r\n");
    const auto ylines = split_records(wd.read("Y_Fields_alpha_1.25.out"));
    ASSERT_EQ(ylines.size(), 8u);
    EXPECT_EQ(ylines[0], "  Field n.      iEle                       Y(iEle)");
    EXPECT_EQ(ylines[1], "  --------  --------  ----------------------------");
    EXPECT_EQ(ylines[2], "         1         1   -0.15000000000000000000E+01");
    EXPECT_EQ(ylines[3], "         1         2    0.00000000000000000000E+00");
    // 1e100 needs a three-digit exponent, so the E is dropped to make room, and twenty mantissa
    // digits show that the nearest double to 1e100 is not exact.
    EXPECT_EQ(ylines[6], "         3         1    0.10000000000000000159+101");
    EXPECT_EQ(wd.size("G_Fields.out"), 52u * (2 * 3 + 2));
    EXPECT_EQ(wd.size("Y_Fields_alpha_1.25.out"), 52u * (2 * 3 + 2));
}

// Every line is 50 characters, line 2 + (k - 1)N + i holds cell i of
// realization k, and the values read back to the doubles in memory.
TEST(RealizationFiles, TextFileParsesBackToTheRealizations) {
    InTempDir wd;
    const std::int32_t n = 37, k = 5;
    const auto g = random_fields(static_cast<std::size_t>(n) * k, 3);
    WRITE_REALIZATION_FILES(g, {}, n, k, 1, 0, "1.50");
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.files(), std::vector<std::string>{"G_Fields.out"});  // no Y file with Y_SCHEME 0
    EXPECT_EQ(wd.size("G_Fields.out"), 52u * (n * k + 2));
    const auto lines = split_records(wd.read("G_Fields.out"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n * k + 2));
    for (int r = 1; r <= k; ++r) {
        for (int i = 1; i <= n; ++i) {
            const std::string& line = lines[static_cast<std::size_t>(2 + (r - 1) * n + i) - 1];
            ASSERT_EQ(line.size(), 50u);
            EXPECT_EQ(std::atoi(line.substr(0, 10).c_str()), r);
            EXPECT_EQ(std::atoi(line.substr(10, 10).c_str()), i);
            // Exact equality: twenty significant digits are more than the 17 a double needs to
            // read back unchanged.
            EXPECT_EQ(std::strtod(line.substr(20).c_str(), nullptr), g[(r - 1) * n + (i - 1)]) << line;
        }
    }
}

TEST(RealizationFiles, RecordFilesHoldOneRecordPerRealization) {
    InTempDir wd;
    const std::int32_t n = 13, k = 4;
    const auto g = random_fields(static_cast<std::size_t>(n) * k, 5);
    const auto y = random_fields(static_cast<std::size_t>(n) * k, 6);
    WRITE_REALIZATION_FILES(g, y, n, k, 2, 2, "0.50");
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.files(), (std::vector<std::string>{"G_Fields_unfmt.out", "Y_Fields_unfmt_alpha_0.50.out"}));
    for (const auto& [name, values] : {std::pair{"G_Fields_unfmt.out", &g}, std::pair{"Y_Fields_unfmt_alpha_0.50.out", &y}}) {
        const std::string bytes = wd.read(name);
        // Each record is a 4-byte length, 8n bytes of doubles and the 4-byte length again; with n
        // = 13 that is 112 bytes, 448 for four realizations.
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(k) * (8 * n + 8)) << name;
        for (int r = 0; r < k; ++r) {
            const char* rec = bytes.data() + static_cast<std::size_t>(r) * (8 * n + 8);
            std::int32_t head = 0, tail = 0;
            std::memcpy(&head, rec, 4);
            std::memcpy(&tail, rec + 4 + 8 * n, 4);
            EXPECT_EQ(head, 8 * n);
            EXPECT_EQ(tail, 8 * n);
            // The payload is the realization's doubles in memory byte order.
            EXPECT_EQ(std::memcmp(rec + 4, values->data() + static_cast<std::size_t>(r) * n, 8 * n), 0) << name << r;
        }
    }
}

TEST(RealizationFiles, OtherOptionsWriteNoFile) {
    InTempDir wd;
    const std::vector<double> g = {1, 2, 3, 4};
    // Options 0, 3, 4, -1 and 99 write neither file, even with Y_SCHEME 1.
    for (std::int32_t option : {0, 3, 4, -1, 99}) {
        WRITE_REALIZATION_FILES(g, g, 2, 2, option, 1, "1.25");
        EXPECT_TRUE(wd.files().empty()) << option;
    }
}

// An old file of the same name is replaced, never added to.
TEST(RealizationFiles, OldFilesAreReplaced) {
    InTempDir wd;
    const std::string old(100000, 'x');
    for (const char* name : {"G_Fields.out", "Y_Fields_alpha_1.25.out", "G_Fields_unfmt.out"})
        vostik_test::write_file(wd.dir().file(name), old);
    const std::vector<double> g = {1, 2, 3, 4};
    WRITE_REALIZATION_FILES(g, g, 2, 2, 1, 1, "1.25");
    // With Y_SCHEME 0 the second call writes only G_Fields_unfmt.out.
    WRITE_REALIZATION_FILES(g, g, 2, 2, 2, 0, "1.25");
    fileio::CLOSE_ALL_FILES();
    // Six lines for a 2 × 2 ensemble, and two records of 16 + 8 bytes, far below the 100000 old
    // bytes, so the old contents were discarded.
    EXPECT_EQ(wd.size("G_Fields.out"), 52u * 6);
    EXPECT_EQ(wd.size("Y_Fields_alpha_1.25.out"), 52u * 6);
    EXPECT_EQ(wd.size("G_Fields_unfmt.out"), 2u * (16 + 8));
}

TEST(AlphaTag, Table) {
    struct Case {
        double alpha;
        std::string tag;
    } cases[] = {{1.25, "1.25"}, {0.5, "0.50"}, {-0.5, "-.50"}, {2.0, "2.00"}, {1.5, "1.50"},
                 {9.99, "9.99"}, {0.0, "0.00"}, {9.999, "****"}, {-1.0, "****"}, {10.0, "****"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // Per the table the tag is four characters with two decimals, a negative value loses its
        // leading zero, and a value that does not fit, such as 9.999 rounding to 10.00 or -1.00,
        // gives "****" and a message on standard error; alpha_tag_fits must agree.
        EXPECT_EQ(vostik::ALPHA_TAG(c.alpha), c.tag) << c.alpha;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vostik::alpha_tag_fits(c.alpha), c.tag != "****");
        EXPECT_EQ(err.empty(), c.tag != "****") << err;
    }
}
