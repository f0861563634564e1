/*
 * Tests the statistics outputs: file names, Grid.out of cell centres, and mean, variance and
 * packed covariance files in text and record form. Some tests go through ENSEMBLE_STATISTICS,
 * which takes the sums, releases the realization vectors and writes the files. Others call
 * WRITE_G_STATISTICS and WRITE_Y_STATISTICS directly. Further cases cover one realization, options
 * that compute without writing, the memory check that fails before anything is written, agreement
 * with a plain recomputation, and an external numpy check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/memory_available.h"
#include "engine/outputs/ensemble_statistics.h"
#include "engine/outputs/field_statistics.h"
#include "engine/outputs/statistics_files.h"
#include "engine/outputs/realization_files.h"
#include "fileio/failure.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::InTempDir;
using vostik_test::split_records;

namespace {

using Options = std::array<std::int32_t, 4>;

std::vector<double> random_fields(std::size_t count, unsigned seed, double mean) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> nd(mean, 1.5);
    std::vector<double> v(count);
    for (double& x : v) x = nd(rng);
    return v;
}

// Reads only the first record: its leading 4-byte length gives the byte count copied from just
// after it as doubles; the trailing marker is ignored, and a length of 0 gives an empty vector.
std::vector<double> doubles_of_record(const std::string& bytes) {
    std::int32_t len = 0;
    std::memcpy(&len, bytes.data(), 4);
    std::vector<double> v(static_cast<std::size_t>(len) / 8);
    std::memcpy(v.data(), bytes.data() + 4, static_cast<std::size_t>(len));
    return v;
}

}  // namespace

TEST(StatisticsFiles, Names) {
    // G covariance files are named Cov_GG and Y ones Cov_YY; _unfmt marks option 2, only Y names
    // take the alpha tag, and options other than 1 and 2 give an empty name.
    struct Case { const char* kind; char field; int option; const char* name; } cases[] = {
        {"Mean", 'G', 1, "Mean_G.out"},   {"Mean", 'G', 2, "Mean_G_unfmt.out"},
        {"Cov", 'G', 1, "Cov_GG.out"},    {"Cov", 'G', 2, "Cov_GG_unfmt.out"},
        {"Var", 'G', 1, "Var_G.out"},     {"Var", 'G', 2, "Var_G_unfmt.out"},
        {"Mean", 'Y', 1, "Mean_Y_alpha_1.50.out"}, {"Mean", 'Y', 2, "Mean_Y_unfmt_alpha_1.50.out"},
        {"Cov", 'Y', 1, "Cov_YY_alpha_1.50.out"},  {"Cov", 'Y', 2, "Cov_YY_unfmt_alpha_1.50.out"},
        {"Var", 'Y', 1, "Var_Y_alpha_1.50.out"},   {"Var", 'Y', 2, "Var_Y_unfmt_alpha_1.50.out"},
        {"Mean", 'G', 3, ""}, {"Var", 'Y', 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(STATISTICS_FILE_NAME(c.kind, c.field, c.option, "1.50"), c.name);
}

// NX = 2, NY = NZ = 1, DX = 10: centres x = 5 and 15, y = z = 0.5.
TEST(StatisticsFiles, GridCentres) {
    InTempDir wd;
    // Arguments are NX, NY, NZ, DX, DY, DZ; the centre of cell ix along x is (ix - 0.5)·DX.
    WRITE_GRID_FILE(2, 1, 1, 10.0, 1.0, 1.0);
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.read("Grid.out"),
              "      iEle             x(iEle)             y(iEle)             z(iEle)\r\n"
              " --------- ------------------- ------------------- -------------------\r\n"
              "         1    0.5000000000E+01    0.5000000000E+00    0.5000000000E+00\r\n"
              "         2    0.1500000000E+02    0.5000000000E+00    0.5000000000E+00\r\n");
}

TEST(StatisticsFiles, GridOrderAndSize) {
    InTempDir wd;
    WRITE_GRID_FILE(3, 4, 2, 1.5, 2.0, 0.25);
    fileio::CLOSE_ALL_FILES();
    // Each line is 70 characters plus CR LF, 72 bytes, for 3·4·2 = 24 cells and two headers.
    EXPECT_EQ(wd.size("Grid.out"), 72u * (24 + 2));
    const auto lines = split_records(wd.read("Grid.out"));
    int cell = 0;
    // x varies fastest, then y, then z, and the cell number counts in that order.
    for (int iz = 1; iz <= 2; ++iz)
        for (int iy = 1; iy <= 4; ++iy)
            for (int ix = 1; ix <= 3; ++ix) {
                const std::string& l = lines[static_cast<std::size_t>(2 + cell)];
                ++cell;
                ASSERT_EQ(l.size(), 70u);
                EXPECT_EQ(std::atoi(l.substr(0, 10).c_str()), cell);
                EXPECT_EQ(std::strtod(l.substr(10, 20).c_str(), nullptr), (ix - 0.5) * 1.5);
                EXPECT_EQ(std::strtod(l.substr(30, 20).c_str(), nullptr), (iy - 0.5) * 2.0);
                EXPECT_EQ(std::strtod(l.substr(50, 20).c_str(), nullptr), (iz - 0.5) * 0.25);
            }
}

// The text files of the small ensemble: headers, widths and the packed order.
TEST(StatisticsFiles, TextFilesOfTheSmallEnsemble) {
    InTempDir wd;
    std::vector<double> g = {1, 2, 2, 4, 3, 6}, y;
    FIELD_STATISTICS g_stats, y_stats;
    // After the two fields and two result structs come the memory query, N = 2, K = 3, NX = 2, NY
    // = NZ = 1, DX, DY, DZ, the four options, Y_SCHEME 0 and the alpha tag.
    ENSEMBLE_STATISTICS(g, y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, 2, 3, 2, 1, 1, 1.0, 1.0, 1.0, {1, 1, 1, 0}, 0, "1.25");
    fileio::CLOSE_ALL_FILES();
    EXPECT_TRUE(g.empty());  // released once the sums are taken
    // Grid.out comes with the G statistics; with Y_SCHEME 0 no Y file appears.
    EXPECT_EQ(wd.files(), (std::vector<std::string>{"Cov_GG.out", "Grid.out", "Mean_G.out", "Var_G.out"}));
    EXPECT_EQ(wd.read("Mean_G.out"),
              "      iEle                 Mean[G(iEle)]\r\n"
              " --------- -----------------------------\r\n"
              "         1    0.20000000000000000000E+01\r\n"
              "         2    0.40000000000000000000E+01\r\n");
    EXPECT_EQ(wd.read("Var_G.out"),
              "      iEle                  Var[G(iEle)]\r\n"
              " --------- -----------------------------\r\n"
              "         1    0.10000000000000000000E+01\r\n"
              "         2    0.40000000000000000000E+01\r\n");
    // Rows give (j, i) with j first, in packed order: c(1,1) = 1, c(1,2) = 2, c(2,2) = 4.
    EXPECT_EQ(wd.read("Cov_GG.out"),
              "     iEle1     iEle2        Cov[G(iEle2),G(iEle2)]\r\n"
              " --------- --------- -----------------------------\r\n"
              "         1         1    0.10000000000000000000E+01\r\n"
              "         2         1    0.20000000000000000000E+01\r\n"
              "         2         2    0.40000000000000000000E+01\r\n");
}

// N = 3, o2 = 1: pairs (j, i) = (1,1), (2,1), (2,2), (3,1), (3,2), (3,3) hold
// packed positions 1 to 6; Y files carry the alpha tag and Y headers.
TEST(StatisticsFiles, CovarianceOrderAndYHeaders) {
    InTempDir wd;
    const std::vector<double> packed = {11, 12, 22, 13, 23, 33};
    const std::vector<double> none;
    // Arguments are mean, packed covariance and variance, then N = 3, NX = 3, NY = NZ = 1, three
    // unit cell sizes, options and tag; only the second option is set, so only the covariance file
    // appears.
    WRITE_Y_STATISTICS(none, packed, none, 3, 3, 1, 1, 1, 1, 1, {0, 1, 0, 0}, "1.25");
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(wd.files(), std::vector<std::string>{"Cov_YY_alpha_1.25.out"});
    const auto lines = split_records(wd.read("Cov_YY_alpha_1.25.out"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "     iEle1     iEle2        Cov[Y(iEle2),Y(iEle2)]");
    const int pairs[6][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}};
    for (int p = 0; p < 6; ++p) {
        const std::string& l = lines[static_cast<std::size_t>(p + 2)];
        ASSERT_EQ(l.size(), 50u);
        EXPECT_EQ(std::atoi(l.substr(0, 10).c_str()), pairs[p][0]);
        EXPECT_EQ(std::atoi(l.substr(10, 10).c_str()), pairs[p][1]);
        EXPECT_EQ(std::strtod(l.substr(20).c_str(), nullptr), packed[static_cast<std::size_t>(p)]);
    }
    const std::vector<double> mean = {1.5, 2.5, 3.5};
    // The same vector serves as mean and variance so that both headers can be checked.
    WRITE_Y_STATISTICS(mean, none, mean, 3, 3, 1, 1, 1, 1, 1, {1, 0, 1, 0}, "1.25");
    fileio::CLOSE_ALL_FILES();
    EXPECT_EQ(split_records(wd.read("Mean_Y_alpha_1.25.out"))[0], "      iEle                 Mean[Y(iEle)]");
    EXPECT_EQ(split_records(wd.read("Var_Y_alpha_1.25.out"))[0], "      iEle                  Var[Y(iEle)]");
    EXPECT_FALSE(wd.exists("Grid.out"));  // only the G writer writes the grid
}

// Byte sizes of every statistics file kind, text and record.
TEST(StatisticsFiles, ExactByteSizes) {
    // n = 0 leaves text files with only the two header lines and record files with one empty
    // record of two zero length markers; n = 1000 gives 500500 packed entries.
    for (std::int32_t n : {0, 1, 7, 1000}) {
        for (std::int32_t option : {1, 2}) {
            InTempDir wd;
            const std::int64_t l = PACKED_LENGTH(n);
            const std::vector<double> cells(static_cast<std::size_t>(n), 0.5);
            const std::vector<double> packed(static_cast<std::size_t>(l), -0.25);
            WRITE_G_STATISTICS(cells, packed, cells, n, n, 1, 1, 1, 1, 1, {option, option, option, 0});
            WRITE_Y_STATISTICS(cells, packed, cells, n, n, 1, 1, 1, 1, 1, {option, option, option, 0}, "2.00");
            fileio::CLOSE_ALL_FILES();
            // Text lines are 40 characters for mean and variance and 50 for covariance, each plus
            // CR LF; a record file holds 8 bytes per value plus 8 bytes of markers, so 8008 bytes
            // for 1000 cells.
            const std::uintmax_t per_cell = option == 1 ? 42u * (n + 2) : 8u * n + 8;
            const std::uintmax_t cov = option == 1 ? 52u * (l + 2) : 8u * l + 8;
            for (const char f : {'G', 'Y'}) {
                // G names ignore the tag, so none is passed for them.
                const std::string tag = f == 'Y' ? "2.00" : "";
                EXPECT_EQ(wd.size(STATISTICS_FILE_NAME("Mean", f, option, tag)), per_cell) << n << option << f;
                EXPECT_EQ(wd.size(STATISTICS_FILE_NAME("Var", f, option, tag)), per_cell) << n << option << f;
                EXPECT_EQ(wd.size(STATISTICS_FILE_NAME("Cov", f, option, tag)), cov) << n << option << f;
            }
            EXPECT_EQ(wd.size("Grid.out"), 72u * (n + 2));
            if (n == 1000 && option == 2) {
                EXPECT_EQ(wd.size("Mean_G_unfmt.out"), 8008u);
                EXPECT_EQ(doubles_of_record(wd.read("Mean_G_unfmt.out")), cells);
                EXPECT_EQ(doubles_of_record(wd.read("Cov_YY_unfmt_alpha_2.00.out")), packed);
            }
            if (n == 0 && option == 2) {
                EXPECT_EQ(wd.read("Var_G_unfmt.out"), std::string(8, '\0'));
            }
        }
    }
}

// One realization: every variance and covariance is not-a-number, written as
// "NaN" right-aligned in its field; the mean is the realization.
TEST(StatisticsFiles, OneRealizationWritesNotANumber) {
    InTempDir wd;
    std::vector<double> g = {0.5, -1.25}, y;
    FIELD_STATISTICS g_stats, y_stats;
    // N = 2 cells, K = 1, on a 2 × 1 × 1 grid.
    ENSEMBLE_STATISTICS(g, y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, 2, 1, 2, 1, 1, 1, 1, 1, {1, 1, 1, 0}, 0, "1.25");
    fileio::CLOSE_ALL_FILES();
    const auto var = split_records(wd.read("Var_G.out"));
    ASSERT_EQ(var.size(), 4u);
    // The 10-character index is followed by a 30-character field of 27 spaces and NaN.
    EXPECT_EQ(var[2], "         1                           NaN");
    EXPECT_EQ(var[3], "         2                           NaN");
    const auto cov = split_records(wd.read("Cov_GG.out"));
    ASSERT_EQ(cov.size(), 5u);
    for (int p = 2; p < 5; ++p) EXPECT_EQ(cov[static_cast<std::size_t>(p)].substr(20), std::string(27, ' ') + "NaN");
    // Cell 2 of the single realization, -1.25, is its mean.
    EXPECT_EQ(split_records(wd.read("Mean_G.out"))[3], "         2   -0.12500000000000000000E+01");
}

// Option 3 (and any value above 2) computes the statistic, writes no file;
// a mean option of 3 or below 0 still gives the variance its correction.
TEST(StatisticsFiles, OptionsThatWriteNoFile) {
    const std::vector<double> g0 = {1, 2, 2, 4, 3, 6};
    // {2, 7, 0, 0} writes the mean record file while the covariance option 7 writes nothing;
    // Grid.out is written in every case, even when no statistics file is.
    struct Case { Options o; std::vector<std::string> files; } cases[] = {
        {{0, 0, 0, 0}, {"Grid.out"}},
        {{3, 3, 3, 3}, {"Grid.out"}},
        {{3, 0, 1, 0}, {"Grid.out", "Var_G.out"}},
        {{-1, 0, 2, 0}, {"Grid.out", "Var_G_unfmt.out"}},
        {{2, 7, 0, 0}, {"Grid.out", "Mean_G_unfmt.out"}},
    };
    for (const auto& c : cases) {
        InTempDir wd;
        std::vector<double> g = g0, y = g0;
        FIELD_STATISTICS g_stats, y_stats;
        ENSEMBLE_STATISTICS(g, y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, 2, 3, 2, 1, 1, 1, 1, 1, c.o, 0, "1.25");
        fileio::CLOSE_ALL_FILES();
        EXPECT_EQ(wd.files(), c.files) << c.o[0] << c.o[1] << c.o[2];
        EXPECT_EQ(y, g0);  // Y_FIELDS is neither read nor released with Y_SCHEME 0
        if (wd.exists("Var_G.out")) {
            // Variance 4 for cell 2 shows the mean correction was applied with a mean option of 3
            // or -1.
            EXPECT_EQ(split_records(wd.read("Var_G.out"))[3], "         2    0.40000000000000000000E+01");
        }
        if (wd.exists("Var_G_unfmt.out")) {
            EXPECT_EQ(doubles_of_record(wd.read("Var_G_unfmt.out")), (std::vector<double>{1.0, 4.0}));
        }
    }
}

// A covariance request that the memory cannot hold ends with error 41 before
// any sum is taken and before any statistics or grid file is written.
TEST(StatisticsFiles, UnholdableCovarianceIsInsufficientMemory) {
    InTempDir wd;
    std::vector<double> g, y;  // no realizations: only the statistics would need memory
    try {
        FIELD_STATISTICS g_stats, y_stats;
        // N = 2,000,000 cells on a 2000 × 1000 × 1 grid would need a packed covariance of
        // 2,000,001,000,000 doubles, 16,000,008,000,000 bytes, for G alone; Y_SCHEME is 1 here.
        ENSEMBLE_STATISTICS(g, y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, 2000000, 0, 2000, 1000, 1, 1, 1, 1, {1, 1, 1, 0}, 1, "1.25");
        ADD_FAILURE() << "no error";
    } catch (const fileio::RunTimeError& e) {
        EXPECT_EQ(e.number(), 41);
        EXPECT_STREQ(e.what(), "forrtl: severe (41): insufficient virtual memory");
    }
    fileio::CLOSE_ALL_FILES();
    EXPECT_TRUE(wd.files().empty());
}

// G and Y through the whole statistics block, against a plain recomputation.
TEST(StatisticsFiles, GAndYStatisticsInRecordFiles) {
    InTempDir wd;
    const std::int32_t n = 6, k = 9;
    // N = 6 cells on a 3 × 2 × 1 grid, K = 9, G around 2.0 and Y around -1.0, record output for
    // all three statistics and Y_SCHEME 1.
    std::vector<double> g = random_fields(n * k, 1, 2.0), y = random_fields(n * k, 2, -1.0);
    const std::vector<double> g0 = g, y0 = y;
    FIELD_STATISTICS g_stats, y_stats;
    ENSEMBLE_STATISTICS(g, y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, n, k, 3, 2, 1, 1, 1, 1, {2, 2, 2, 0}, 1, "1.50");
    fileio::CLOSE_ALL_FILES();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(y.empty());
    for (const auto& [f, fields] : {std::pair{'G', &g0}, std::pair{'Y', &y0}}) {
        const std::string tag = f == 'Y' ? "1.50" : "";
        const auto mean = doubles_of_record(wd.read(STATISTICS_FILE_NAME("Mean", f, 2, tag)));
        const auto var = doubles_of_record(wd.read(STATISTICS_FILE_NAME("Var", f, 2, tag)));
        const auto cov = doubles_of_record(wd.read(STATISTICS_FILE_NAME("Cov", f, 2, tag)));
        // 6·7/2 = 21 packed entries.
        ASSERT_EQ(cov.size(), 21u);
        for (int j = 0; j < n; ++j) {
            double m = 0;
            for (int r = 0; r < k; ++r) m += (*fields)[r * n + j];
            m /= k;
            EXPECT_NEAR(mean[j], m, 1e-13);
            for (int i = 0; i <= j; ++i) {
                double mi = 0;
                for (int r = 0; r < k; ++r) mi += (*fields)[r * n + i];
                mi /= k;
                double c = 0;
                // The reference centres each value first, unlike the kernel's sum-of-squares form,
                // so agreement is checked within 1e-12 rather than bit for bit.
                for (int r = 0; r < k; ++r) c += ((*fields)[r * n + i] - mi) * ((*fields)[r * n + j] - m);
                c /= k - 1;
                EXPECT_NEAR(cov[PACKED_POSITION(i + 1, j + 1) - 1], c, 1e-12);
            }
            // The variance and the covariance diagonal must match as bit patterns, not just within
            // tolerance.
            std::uint64_t a, b;
            std::memcpy(&a, &var[j], 8);
            std::memcpy(&b, &cov[PACKED_POSITION(j + 1, j + 1) - 1], 8);
            EXPECT_EQ(a, b) << "covariance diagonal and variance differ at cell " << j + 1;
        }
    }
}

// The independent numpy recomputation reads the files of a run with G and Y
// in both text and record form.
TEST(StatisticsFiles, NumpyCrossCheck) {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    for (std::int32_t option : {1, 2}) {
        InTempDir wd;
        const std::int32_t n = 24, k = 11;
        std::vector<double> g = random_fields(n * k, 7, 3.0), y = random_fields(n * k, 8, 1.0);
        WRITE_REALIZATION_FILES(g, y, n, k, option, 1, "1.50");
        FIELD_STATISTICS g_stats, y_stats;
        // NX = 4, NY = 3, NZ = 2 give the 24 cells; the realization files are written first, so
        // the directory holds both them and the statistics files.
        ENSEMBLE_STATISTICS(g, y, g_stats, y_stats, vostik::MEMORY_AVAILABLE, n, k, 4, 3, 2, 1, 1, 1, {option, option, option, option}, 1, "1.50");
        fileio::CLOSE_ALL_FILES();
        // The script gets the run's directory path, and the test expects exit status 0 from it.
        const int status = vostik_test::run_with_arguments(
            {"/usr/bin/python3", std::string(VOSTIK_SOURCE_DIR) + "/tests/engine/check_statistics.py",
             wd.dir().path().string()});
        EXPECT_EQ(status, 0) << "option " << option;
        if (option == 1) {
            // The check has teeth: one variance changed in its sixth digit fails it.
            std::string var = wd.read("Var_G.out");
            // The search starts after the two 42-byte header lines; in a 20-digit mantissa ending
            // just before E, at - 15 is the sixth digit, set to 9, or to 0 if already 9, so it
            // always changes.
            const std::size_t at = var.find("E+0", 2 * 42);
            ASSERT_NE(at, std::string::npos);
            var[at - 15] = var[at - 15] == '9' ? '0' : '9';
            vostik_test::write_file(wd.dir().file("Var_G.out"), var);
            EXPECT_EQ(vostik_test::run_with_arguments(
                          {"/usr/bin/python3", std::string(VOSTIK_SOURCE_DIR) + "/tests/engine/check_statistics.py",
                           wd.dir().path().string()}),
                      1);
        }
    }
}
