// vostik_engine run end to end in temporary directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/support/example_input.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

namespace fs = std::filesystem;
using vostik_test::read_file;
using vostik_test::run_program;
using vostik_test::TempDir;
using vostik_test::write_file;

namespace {

// Used as a prefix joined straight to file names, so the directory string must end with a path
// separator.
const std::string EXAMPLE = vostik_test::EXAMPLE_DIR;

std::string input_with(const std::vector<std::pair<int, std::string>>& changes) {
    return vostik_test::example_input_with(changes);
}

// Each test gets a fresh temporary directory that holds a runnable input, stale outputs of an
// earlier run and unrelated files, so it can check which files a run deletes, rewrites or leaves
// alone.
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The valid example input; a test that needs a bad or missing input overwrites or removes
        // it after SetUp.
        write_file(dir.file("inputdata.dat"), input_with({}));
        write_file(dir.file("logconductivity.dat"), read_file(EXAMPLE + "logconductivity.dat"));
        // The previous run's outputs and other files.
        write_file(dir.file("G_Fields.out"), "old realizations\r\n");
        // Cov_GG.mat and UPPER.OUT are expected to vanish after a valid run and to survive any
        // refused one.
        write_file(dir.file("Cov_GG.mat"), "old");
        write_file(dir.file("UPPER.OUT"), "old");
        write_file(dir.file("Debug.info"), "old log\r\n");
        // These three entries only look like outputs: a name with ".out" in the middle, a
        // directory ending in ".out" and a file inside it must all survive a valid run.
        write_file(dir.file("notes.txt"), "keep");
        write_file(dir.file("results.out.txt"), "keep");
        fs::create_directory(dir.path() / "kept.out");
        write_file(dir.file("kept.out/inner.out"), "keep");
    }
    // Runs the engine with the temporary directory as its only argument; the result carries the
    // exit status and the captured stdout and stderr.
    vostik_test::ProgramResult run() { return run_program(VOSTIK_ENGINE_EXE, dir.path().string()); }
    bool exists(const std::string& name) const { return fs::exists(dir.path() / name); }

    TempDir dir;
};

}  // namespace

// The 50 x 50 x 1 example with 2 realizations must succeed silently on stderr, print a fixed
// console report, and delete only the previous outputs.
TEST_F(EngineRun, ValidInputRemovesOldOutputsOnly) {
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // 50 x 50 x 1 cells, 2 realizations, options 1 0 1 1, seed 31415.
    // The console ends with an empty line and the elapsed CPU minutes.
    const std::string elapsed = "\n     Elapsed Time:";
    // rfind locates the last marker, so the elapsed-time figure is the final text on the console.
    const std::size_t end_at = r.out.rfind(elapsed);
    ASSERT_NE(end_at, std::string::npos) << r.out;
    // After the 19-character marker come a 9-character minutes figure and the 5 characters "
    // min\n"; any other width changes the total size.
    EXPECT_EQ(r.out.size(), end_at + elapsed.size() + 9 + 5) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 5), " min\n");
    // Everything before the marker is fixed for this input and seed, down to the expected sizes
    // and the derived seed.
    EXPECT_EQ(r.out.substr(0, end_at),
              "Expected output files size:\n"
              "Grid.out:                   171. KB\n"
              "Mean_G.out:                  98. KB\n"
              "Var_G.out:                   98. KB\n"
              "G_Fields.out:               254. KB\n"
              "\n"
              "Expected RAM memory required:          39. KB\n"
              "\n"
              "process   0: seed =          1516433465\n"
              "Generating       2 random realizations\n"
              "process   0: field n.                    1 out of                    2\n"
              "process   0: field n.                    2 out of                    2\n");
    // rfind with position 0 is a prefix test: Debug.info is rewritten from its start, so the old
    // log line is gone.
    EXPECT_EQ(read_file(dir.file("Debug.info")).rfind("\r\n     Starting time ........: ", 0), 0u);
    // The old realizations are gone: G_Fields.out holds only this run's.
    EXPECT_EQ(fs::file_size(dir.path() / "G_Fields.out"), 52u * (50 * 50 * 2 + 2));
    // The 52 bytes per entry, with 2 extra entries, is checked by the size line above; this line
    // only checks that the old text was not kept.
    EXPECT_EQ(read_file(dir.file("G_Fields.out")).find("old"), std::string::npos);
    EXPECT_FALSE(exists("Cov_GG.mat"));
    EXPECT_FALSE(exists("UPPER.OUT"));
    // Debug.info appears here because it is rewritten in place, not deleted.
    for (const char* kept : {"inputdata.dat", "logconductivity.dat", "Debug.info", "notes.txt",
                             "results.out.txt", "kept.out", "kept.out/inner.out"})
        EXPECT_TRUE(exists(kept)) << kept;
}

// A missing input stops the run with status 29 and a Fortran-style message, before any old output
// is touched.
TEST_F(EngineRun, MissingInputIsErrorTwentyNine) {
    fs::remove(dir.path() / "inputdata.dat");
    const auto r = run();
    EXPECT_EQ(r.status, 29);
    EXPECT_EQ(r.err.rfind("forrtl: severe (29): file not found, unit 1, file inputdata.dat\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("READ_INPUT"), std::string::npos);
    // The failed open does not create the input file.
    EXPECT_FALSE(exists("inputdata.dat"));
    EXPECT_TRUE(exists("G_Fields.out"));
}

// Each case is a truncated input or a field that cannot be read as an integer; each case gives its
// own exit status, a fixed first stderr line and a detail naming the file, line and columns.
TEST_F(EngineRun, UnreadableInputEndsWithItsError) {
    struct Case {
        std::string content;
        int status;
        std::string first_line;
        std::string detail;
    } cases[] = {
        {"% only a comment\r\n        50        50         1\r\n", 24,
         "forrtl: severe (24): end-of-file during read, unit 1, file inputdata.dat",
         "inputdata.dat ends after 1 data lines; ten are needed"},
        {input_with({{3, "       1.5"}}), 64,
         "forrtl: severe (64): input conversion error, unit -5, file Internal Formatted Read",
         "inputdata.dat, line 9 (data line 3): NB_MEAS (columns 1-10) holds \"       1.5\""},
        {input_with({{1, "**********        50         1"}}), 64,
         "forrtl: severe (64): input conversion error, unit -5, file Internal Formatted Read",
         "NX (columns 1-10) holds \"**********\""},
    };
    // The cases share one directory; this is only sound because every failing run leaves the old
    // outputs and Debug.info exactly as SetUp wrote them.
    for (const auto& c : cases) {
        write_file(dir.file("inputdata.dat"), c.content);
        const auto r = run();
        EXPECT_EQ(r.status, c.status);
        // The first stderr line must match whole, with its newline, as a prefix.
        EXPECT_EQ(r.err.rfind(c.first_line + "\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.detail), std::string::npos) << r.err;
        EXPECT_TRUE(exists("G_Fields.out"));
        EXPECT_EQ(read_file(dir.file("Debug.info")), "old log\r\n");
    }
}

// Inputs the generator cannot run are refused before any file is touched.
TEST_F(EngineRun, RefusedInputsLeaveEveryFileInPlace) {
    // Each case changes data lines of the otherwise valid example and gives a fragment of the
    // stderr message expected for it.
    struct Case {
        std::vector<std::pair<int, std::string>> changes;
        std::string message;
    } cases[] = {
        {{{4, "         2"}}, "Please select a valid covariance model\ninputdata.dat: COV_TYPE is 2; allowed values are 1"},
        {{{4, "         8"}}, "Please select a valid covariance model"},
        {{{9, "         3     1.500"}}, "Please select a valid strategy for generating the Y field\ninputdata.dat: Y_SCHEME is 3"},
        {{{1, "         0        50         1"}}, "NX is 0; the number of cells along x must be 1 or more"},
        {{{1, "        50        -2         1"}}, "NY is -2; the number of cells along y must be 1 or more"},
        {{{1, "        50        50"}}, "NZ is 0; the number of cells along z must be 1 or more"},
        {{{1, "     50000     50000         1"}}, "has 2500000000 cells; at most 2147483647 (2^31 - 1) are allowed"},
        {{{8, "         0               31415"}}, "NMC is 0; the number of realizations must be 1 or more"},
        {{{3, "        -1"}}, "NB_MEAS is -1; the number of measurements must be 0 or more"},
        {{{9, "         1    10.000"}}, "alpha is 10; with a Y field alpha enters the Y file names"},
        {{{9, "         2    -1.000"}}, "alpha is -1; with a Y field"},
        {{{9, "         1     9.999"}}, "alpha is 9.999;"},
        {{{6, "     0.000     4.000     1.000     0.100"}}, "a1 is 0; the correlation length a1 must be greater than 0"},
        {{{6, "    -8.000     4.000     1.000     0.100"}}, "a1 is -8;"},
        {{{4, "         5"}, {5, "     1.000     0.010     0.000"}}, "SHAPE_PARAM is 0; the Matern shape parameter (COV_TYPE 5) must be greater than 0"},
        {{{4, "         6"}, {5, "     1.000     0.010     1.000"}}, "SHAPE_PARAM is 1; 2H of the TPV with exponential modes (COV_TYPE 6) must lie between 0 and 1"},
        {{{4, "         6"}, {5, "     1.000     0.010     0.000"}}, "SHAPE_PARAM is 0; 2H of the TPV with exponential modes"},
        {{{4, "         7"}, {5, "     1.000     0.010     2.000"}}, "SHAPE_PARAM is 2; 2H of the TPV with Gaussian modes (COV_TYPE 7) must lie between 0 and 2"},
        {{{4, "         7"}, {5, "     1.000     0.010    -0.500"}}, "SHAPE_PARAM is -0.5; 2H of the TPV with Gaussian modes"},
        {{{4, "         6"}, {5, "     1.000     0.010     0.500"}, {6, "     8.000     4.000     1.000    -0.100"}},
         "a1_lower is -0.1; the lower cut-off length of a TPV model (COV_TYPE 6 or 7) must be 0 or more"},
    };
    // A refused input must give a nonzero status and its message, and must leave the old
    // realizations, Cov_GG.mat and the old Debug.info untouched.
    for (const auto& c : cases) {
        write_file(dir.file("inputdata.dat"), input_with(c.changes));
        const auto r = run();
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(exists("G_Fields.out")) << c.message;
        EXPECT_TRUE(exists("Cov_GG.mat")) << c.message;
        EXPECT_EQ(read_file(dir.file("Debug.info")), "old log\r\n") << c.message;
    }
}

// Values next to the refused ones run.
TEST_F(EngineRun, BoundaryInputsRun) {
    // Each case sits just inside a bound refused above: shape 1.5 below 2 for model 7, 0.999 below
    // 1 for model 6, 0.001 above 0 for model 5, a1_lower exactly 0, alpha 9.994 and -0.994, no
    // measurements, and a single cell.
    const std::vector<std::vector<std::pair<int, std::string>>> cases = {
        {{4, "         7"}, {5, "     1.000     0.010     1.500"}},
        {{4, "         6"}, {5, "     1.000     0.010     0.999"}},
        {{4, "         5"}, {5, "     1.000     0.010     0.001"}},
        {{4, "         6"}, {5, "     1.000     0.010     0.500"}, {6, "     8.000     4.000     1.000     0.000"}},
        {{9, "         1     9.994"}},
        {{9, "         2    -0.994"}},
        {{3, "         0"}},
        {{1, "         1         1         1"}},
    };
    // Taken by value, because the 10 x 10 x 1 grid change is inserted into this copy.
    for (auto changes : cases) {
        // A 10 x 10 x 1 grid keeps each run short (a case may set its own).
        changes.insert(changes.begin(), {1, "        10        10         1"});
        write_file(dir.file("inputdata.dat"), input_with(changes));
        const auto r = run();
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// Without a Y field alpha names no file: a value too wide for the Y files'
// tag is neither refused nor reported, and the run prints no error.
TEST_F(EngineRun, AlphaTagOverflowWithoutYField) {
    write_file(dir.file("inputdata.dat"), input_with({{9, "         0    10.000"}}));
    const auto r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// Both input seeds must lead the engine to print the same run seed, 48271.
TEST_F(EngineRun, InputSeedsZeroAndOneGiveTheSameRun) {
    for (const char* seed : {"         0", "         1"}) {
        write_file(dir.file("inputdata.dat"), input_with({{8, std::string("         2") + seed}}));
        const auto r = run();
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("process   0: seed =               48271\n"), std::string::npos) << r.out;
    }
}

// The measurement file is read and checked before anything is deleted.
TEST_F(EngineRun, MeasurementFileProblemsKeepThePreviousOutputs) {
    const std::string head = "title\r\n2\r\nlabel\r\ny\r\nx\r\nz\r\nvalue\r\nvariance\r\n";
    struct Case {
        std::string content;  // empty: no file
        int status;
        std::string message;
    } cases[] = {
        {"", 29, "forrtl: severe (29): file not found, unit 10, file logconductivity.dat"},
        {head + "1 12.5 20.5 0.5 0.8 0.01\r\n", 24,
         "logconductivity.dat ends before measurement row 2"},
        {head + "1 12.5 20.5 0.5 0.8 0.01\r\n2 37.5 30.5 0.5\r\n", 24,
         "logconductivity.dat, measurement row 2 (line 10): 4 of 6 values found"},
        {head + "1 12.5 20.5 0.5 0.8 0.01\r\n2 37.5 30.5 0.5 high 0.01\r\n", 59,
         "logconductivity.dat, measurement row 2 (line 10): value 5 \"high\" is not a number"},
        {head + "1 12.5 20.5 0.5 0.8 -0.01\r\n2 37.5 30.5 0.5 -0.6 0.01\r\n", 1,
         "logconductivity.dat, measurement row 1 (line 9): the error variance is -0.01; it must be 0 or more"},
    };
    for (const auto& c : cases) {
        // An empty content means the measurement file is removed instead of written.
        if (c.content.empty()) {
            fs::remove(dir.path() / "logconductivity.dat");
        } else {
            write_file(dir.file("logconductivity.dat"), c.content);
        }
        const auto r = run();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(exists("G_Fields.out")) << c.message;
        EXPECT_TRUE(exists("Cov_GG.mat")) << c.message;
        // No "Generating" line shows that each failure comes before any realization is drawn.
        EXPECT_EQ(r.out.find("Generating"), std::string::npos);
    }
    // After the loop the last case's file still exists; this only checks that the failed run did
    // not truncate it.
    EXPECT_FALSE(exists("logconductivity.dat") && read_file(dir.file("logconductivity.dat")).empty());
}

// With NB_MEAS 0, one data row must still be present; LF line ends and %-comment lines are
// accepted too.
TEST_F(EngineRun, NoMeasurementsNeedsOneDataRow) {
    write_file(dir.file("inputdata.dat"), input_with({{3, "         0"}}));
    write_file(dir.file("logconductivity.dat"),
               "% LF line ends\nt\n0\na\nb\nc\nd\ne\nf\n% the row\n1 5.0 5.0 0.5 1.25 0.0\n");
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    // A successful run writes G_Fields.out starting with its column header.
    EXPECT_EQ(read_file(dir.file("G_Fields.out")).rfind("  Field n.      iEle", 0), 0u);
}

// More than 10 measurements are held.
TEST_F(EngineRun, ManyMeasurements) {
    // The header declares 25 rows; row i sits at (i.5, i.5, 0.5) with value 0.1 and error variance
    // 0.01.
    std::string content = "t\r\n25\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n";
    for (int i = 1; i <= 25; ++i)
        content += std::to_string(i) + " " + std::to_string(i) + ".5 " + std::to_string(i) + ".5 0.5 0.1 0.01\r\n";
    write_file(dir.file("logconductivity.dat"), content);
    write_file(dir.file("inputdata.dat"), input_with({{3, "        25"}}));
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.err;
}
