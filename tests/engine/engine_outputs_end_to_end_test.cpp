// vostik_engine from input to every output file, run as a program in
// temporary directories on a small grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

namespace fs = std::filesystem;
using vostik_test::read_file;
using vostik_test::split_records;
using vostik_test::write_file;

namespace {

// The trailing slash lets file names be appended directly.
const std::string EXAMPLE = std::string(VOSTIK_SOURCE_DIR) + "/examples/basic/";
// N = 6 × 5 = 30 cells on one layer.
constexpr int NX = 6, NY = 5, NMC = 4, N = NX * NY;

// A small run: 6 x 5 x 1 cells, 4 realizations, the sub-Gaussian Y field
// with alpha 1.5, and the given output options.
std::string small_input(const char* options, const char* nmc_line) {
    // The data lines use the fixed-width layout. These runs succeed with only one % line before
    // each data line, so the reader does not depend on how many comment lines there are.
    std::ostringstream s;
    s << "% MESH DEFINITION\r\n"
      << "         6         5         1\r\n"
      << "% CELL SIZE DEFINITION\r\n"
      << "     2.000     1.000     1.000\r\n"
      << "% NUMBER OF MEASUREMENTS OF G\r\n"
      << "         2\r\n"
      << "% COVARIANCE TYPE\r\n"
      << "         1\r\n"
      << "% SILL, NUGGET, SHAPE\r\n"
      << "     1.000     0.010     0.500\r\n"
      << "% CORRELATION LENGTHS\r\n"
      << "     4.000     2.000     1.000     0.100\r\n"
      << "% ANGLES\r\n"
      << "    30.000     0.000     0.000\r\n"
      << "% NMC, seed\r\n"
      << nmc_line << "\r\n"
      << "% Y scheme, alpha\r\n"
      << "         1     1.500\r\n"
      << "% Output options\r\n"
      << options << "\r\n";
    return s.str();
}

// Each instance has its own temporary folder. The constructor writes both inputs and runs the
// program there to completion.
struct EngineRunInDir {
    vostik_test::TempDir dir;
    vostik_test::ProgramResult result;
    explicit EngineRunInDir(const char* options,
                            const char* nmc_line = "         4               31415") {
        write_file(dir.file("inputdata.dat"), small_input(options, nmc_line));
        // The measurement file is the bundled example's, copied unchanged.
        write_file(dir.file("logconductivity.dat"), read_file(EXAMPLE + "logconductivity.dat"));
        result = vostik_test::run_program(VOSTIK_ENGINE_EXE, dir.path().string());
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        // Directory iteration order is unspecified. Sorting lets the tests compare against literal
        // name lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::uintmax_t size(const std::string& name) const { return fs::file_size(dir.path() / name); }
    std::string read(const std::string& name) const { return read_file(dir.file(name)); }
};

// Reads a file of sequential records, each a 4-byte length, that many payload bytes, then a 4-byte
// trailing length. Only the leading length is used, in host byte order. Each payload adds len / 8
// doubles. For example, a 248-byte Mean_G_unfmt.out is one record of 240 bytes, giving 30 doubles.
// Parsing stops once fewer than 8 bytes remain.
std::vector<double> record_doubles(const std::string& bytes) {
    std::vector<double> values;
    std::size_t pos = 0;
    while (pos + 8 <= bytes.size()) {
        std::int32_t len = 0;
        std::memcpy(&len, bytes.data() + pos, 4);
        const std::size_t start = values.size();
        values.resize(start + static_cast<std::size_t>(len) / 8);
        std::memcpy(values.data() + start, bytes.data() + pos + 4, static_cast<std::size_t>(len));
        // Skipping 8 + len steps over both length markers and the payload.
        pos += 8 + static_cast<std::size_t>(len);
    }
    return values;
}

// Splits on '\n' only. A '\r' before it would stay at the end of the line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(EngineOutputs, TextRunFromInputToEveryFile) {
    EngineRunInDir run("         1         1         1         1");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.files(), (std::vector<std::string>{
                               "Cov_GG.out", "Cov_YY_alpha_1.50.out", "Debug.info", "G_Fields.out",
                               "Grid.out", "Mean_G.out", "Mean_Y_alpha_1.50.out", "Var_G.out",
                               "Var_Y_alpha_1.50.out", "Y_Fields_alpha_1.50.out", "inputdata.dat",
                               "logconductivity.dat"}));
    // Each data line is 50 characters plus CR LF, 52 bytes. There are N × NMC = 120 of them plus 2
    // header lines: 52 × 122 = 6344 bytes.
    const std::uintmax_t realization_bytes = 52u * (N * NMC + 2);
    EXPECT_EQ(run.size("G_Fields.out"), realization_bytes);
    EXPECT_EQ(run.size("Y_Fields_alpha_1.50.out"), realization_bytes);
    // Grid.out has one 72-byte line per cell plus two header lines: 72 × 32 = 2304.
    EXPECT_EQ(run.size("Grid.out"), 72u * (N + 2));
    for (const char* f : {"Mean_G.out", "Var_G.out", "Mean_Y_alpha_1.50.out", "Var_Y_alpha_1.50.out"})
        EXPECT_EQ(run.size(f), 42u * (N + 2)) << f;
    // A covariance file lists the N(N+1)/2 = 465 pairs with i ≤ j, plus two header lines: 52 × 467
    // bytes.
    for (const char* f : {"Cov_GG.out", "Cov_YY_alpha_1.50.out"}) EXPECT_EQ(run.size(f), 52u * (N * (N + 1) / 2 + 2)) << f;

    // Console: the size estimates first, then the seed and "Generating"
    // lines, the progress, and last an empty line and the elapsed time.
    const auto console = lines_of(run.result.out);
    // At least five lines are needed so the indexing from both ends below stays in range.
    ASSERT_GE(console.size(), 5u) << run.result.out;
    EXPECT_EQ(console.front(), "Expected output files size:");
    std::size_t seed_line = 0, generating_line = 0;
    for (std::size_t i = 0; i < console.size(); ++i) {
        // The last line that matches wins. The checks below then need the "Generating" line right
        // after it.
        if (console[i].rfind("process   0: seed =", 0) == 0) seed_line = i;
        if (console[i] == "Generating       4 random realizations") generating_line = i;
    }
    // Above 0 means the seed line is not the first line, which holds the size estimates.
    EXPECT_GT(seed_line, 0u) << run.result.out;
    EXPECT_EQ(generating_line, seed_line + 1) << run.result.out;
    EXPECT_EQ(console[console.size() - 2], "");
    EXPECT_EQ(console.back().rfind("     Elapsed Time:", 0), 0u) << console.back();
    // 5 spaces, the 13-character label, a 9-column number and " min" make 31 characters. Column 27
    // starts " min".
    EXPECT_EQ(console.back().size(), 5u + 13 + 9 + 4);
    EXPECT_EQ(console.back().substr(27), " min");

    // The run log ends with its end lines.
    const auto log = split_records(run.read("Debug.info"));
    // The tail is 9 records: four empty ones, the termination line, an empty one, the elapsed
    // time, an empty one and the ending time.
    ASSERT_GE(log.size(), 9u);
    const std::size_t e = log.size();
    for (std::size_t i = e - 9; i < e - 5; ++i) EXPECT_EQ(log[i], "") << i;
    EXPECT_EQ(log[e - 5], "     Normal Termination of the simulation");
    EXPECT_EQ(log[e - 4], "");
    // The log's elapsed-time line must equal the console's last line exactly.
    EXPECT_EQ(log[e - 3], console.back());
    EXPECT_EQ(log[e - 2], "");
    EXPECT_EQ(log[e - 1].rfind("     Ending time ...........: ", 0), 0u);
    // The 30-character label is followed by a 26-column date text.
    EXPECT_EQ(log[e - 1].size(), 30u + 26);

    // Independent recomputation of the statistics from the realizations.
    EXPECT_EQ(vostik_test::run_with_arguments({"/usr/bin/python3",
                                               std::string(VOSTIK_SOURCE_DIR) + "/tests/engine/check_statistics.py",
                                               run.dir.path().string()}),
              0);
}

// The same run with record files: the realizations in G_Fields.out are the
// doubles of the record file (the in-memory realizations) exactly, and the
// statistics records match the text statistics.
TEST(EngineOutputs, TextFilesParseBackToTheRecordFiles) {
    EngineRunInDir text("         1         1         1         1");
    // Both runs use the same input and seed. Only the output options differ, 1 for text and 2 for
    // records, so their realizations must be the same numbers.
    EngineRunInDir records("         2         2         2         2");
    ASSERT_EQ(text.result.status, 0) << text.result.err;
    ASSERT_EQ(records.result.status, 0) << records.result.err;
    EXPECT_EQ(records.files(), (std::vector<std::string>{
                                   "Cov_GG_unfmt.out", "Cov_YY_unfmt_alpha_1.50.out", "Debug.info",
                                   "G_Fields_unfmt.out", "Grid.out", "Mean_G_unfmt.out",
                                   "Mean_Y_unfmt_alpha_1.50.out", "Var_G_unfmt.out",
                                   "Var_Y_unfmt_alpha_1.50.out", "Y_Fields_unfmt_alpha_1.50.out",
                                   "inputdata.dat", "logconductivity.dat"}));
    // Each realization is one record: 8N payload bytes plus 8 marker bytes, that is 248 bytes, for
    // each of the 4 realizations.
    EXPECT_EQ(records.size("G_Fields_unfmt.out"), static_cast<std::uintmax_t>(NMC) * (8 * N + 8));
    EXPECT_EQ(records.size("Mean_G_unfmt.out"), 8u * N + 8);
    EXPECT_EQ(records.size("Cov_GG_unfmt.out"), 8u * (N * (N + 1) / 2) + 8);

    for (const auto& [txt, rec] : {std::pair{"G_Fields.out", "G_Fields_unfmt.out"},
                                   std::pair{"Y_Fields_alpha_1.50.out", "Y_Fields_unfmt_alpha_1.50.out"}}) {
        const auto values = record_doubles(records.read(rec));
        const auto lines = split_records(text.read(txt));
        ASSERT_EQ(values.size(), static_cast<std::size_t>(N * NMC));
        ASSERT_EQ(lines.size(), values.size() + 2);
        for (std::size_t p = 0; p < values.size(); ++p) {
            // Columns 1-10 hold the realization number and 11-20 the cell number. The value starts
            // at column 21. Index p maps to realization p / N + 1 and cell p % N + 1; for example,
            // p = 31 gives realization 2, cell 2.
            ASSERT_EQ(lines[p + 2].size(), 50u);
            EXPECT_EQ(std::atoi(lines[p + 2].substr(0, 10).c_str()), static_cast<int>(p / N) + 1);
            EXPECT_EQ(std::atoi(lines[p + 2].substr(10, 10).c_str()), static_cast<int>(p % N) + 1);
            // Exact equality requires that the text value parses back to the stored double, so the
            // text carries enough digits to round-trip.
            EXPECT_EQ(std::strtod(lines[p + 2].substr(20).c_str(), nullptr), values[p]) << txt << " line " << p + 3;
        }
    }
    // Both forms of the statistics hold the same values.
    const auto mean = record_doubles(records.read("Var_Y_unfmt_alpha_1.50.out"));
    const auto lines = split_records(text.read("Var_Y_alpha_1.50.out"));
    ASSERT_EQ(lines.size(), mean.size() + 2);
    for (std::size_t i = 0; i < mean.size(); ++i)
        EXPECT_EQ(std::strtod(lines[i + 2].substr(10).c_str(), nullptr), mean[i]);
}

// Options 0 and 3 write no realization or statistics file; Grid.out and the
// run log are always written.
TEST(EngineOutputs, OptionsZeroAndThreeWriteNoFile) {
    // With every option at 0 or at 3, only the run log and Grid.out are added to the folder.
    for (const char* options : {"         0         0         0         0", "         3         3         3         3"}) {
        EngineRunInDir run(options);
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_EQ(run.files(), (std::vector<std::string>{"Debug.info", "Grid.out", "inputdata.dat",
                                                         "logconductivity.dat"}))
            << options;
    }
}

// One realization: the mean is the realization, and every variance and
// covariance is not-a-number, written as "NaN"; the numpy check agrees.
// One realization has no sample variance (its divisor K - 1 is 0): a run
// that asks for the variance or covariance files of one realization is
// refused before anything is touched; one that asks for the mean alone runs.
TEST(EngineOutputs, OneRealizationHasNoSampleVariance) {
    const struct {
        const char* options;
        int status;
        const char* message;
    } cases[] = {
        {"         1         0         1         1", 1,
         "inputdata.dat: NMC is 1; the sample variance needs at least 2 realizations"},
        {"         0         2         0         1", 1,
         "inputdata.dat: NMC is 1; the sample covariance needs at least 2 realizations"},
        {"         1         0         0         1", 0, ""},
        {"         1         3         3         1", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // NMC is set to 1, with the same seed.
        EngineRunInDir run(c.options, "         1               31415");
        EXPECT_EQ(run.result.status, c.status) << run.result.err;
        // For the runs that succeed the message is empty, and find("") is 0, so this check passes
        // trivially for them.
        EXPECT_NE(run.result.err.find(c.message), std::string::npos) << run.result.err;
        if (c.status != 0) {
            // A refused run creates neither a run log nor Grid.out.
            EXPECT_FALSE(fs::exists(run.dir.path() / "Debug.info"));
            EXPECT_FALSE(fs::exists(run.dir.path() / "Grid.out"));
            continue;
        }
        const auto g = split_records(run.read("G_Fields.out"));
        const auto mean = split_records(run.read("Mean_G.out"));
        ASSERT_EQ(mean.size(), static_cast<std::size_t>(N + 2));
        // Both files have two header lines, and one realization means G_Fields.out has one line
        // per cell. Line i of each therefore names the same cell, and the mean text from column 11
        // must equal the realization's text from column 21.
        for (std::size_t i = 2; i < mean.size(); ++i) EXPECT_EQ(mean[i].substr(10), g[i].substr(20));
    }
}
