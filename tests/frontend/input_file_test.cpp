// The 32 lines of the project file and inputdata.dat, and reading a project
// file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/project.h"
#include "tests/support/test_dir.h"

using namespace vostik;

namespace {

// Builds a project the writer accepts: model defaults, then cell sizes as extent over count; with
// the exponential defaults written as 40 40 1 this gives 2.500 2.000 0.100, so the extents are
// 100, 80 and 0.1.
ProjectParameters checked_project(std::int32_t cov_type) {
    ProjectParameters p;
    new_project_defaults(p, cov_type);
    p.DX = p.XMAX / p.NX; p.DY = p.YMAX / p.NY; p.DZ = p.ZMAX / p.NZ;
    // The nugget becomes the 0.001 seen beside the sill on the written model line.
    p.NUGGET = 0.001f;
    // The written lengths a1 to a3 are filled from the model slots; for TPV, a1 takes UPPER_CUT,
    // as ModelParametersByModel shows.
    set_written_lengths(p);
    return p;
}

// Runs a test inside a fresh directory so relative names like "case.proj" land there.
struct TempDir {
    std::filesystem::path dir;
    std::filesystem::path old;
    TempDir() {
        old = std::filesystem::current_path();
        dir = vostik_test::test_dir("input");
        std::filesystem::current_path(dir);
    }
    // The old working directory is restored before the fresh one is removed, so the process never
    // sits in a deleted directory.
    ~TempDir() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
};

// Lines end in CR LF and the stream is binary so no conversion happens; the reader must therefore
// accept Windows line endings.
void write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(name, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
}

}  // namespace

TEST(InputFileLines, NewExponentialProjectLineByLine) {
    const std::vector<std::string> expected = {
        "% MESH DEFINITION (Number of elements along x, y and z directions)",
        "%        *         *         * ",
        "        40        40         1",
        "% CELL SIZE DEFINITION (Size of elements along x, y and z directions)",
        "%        *         *         * ",
        "     2.500     2.000     0.100",
        "% NUMBER OF MEASUREMENTS OF G",
        "%        *         ",
        "         0",
        "% DEFINITION OF THE COVARIANCE MODEL",
        "% First, the covariance type : 1: Expo; 3: spher; 4: Gaussn; 5: Mat\xE9rn; 6: TPV (expo modes); 7: TPV (Gauss modes).",
        "         1",
        "% [Covariance at distance 0], [nugget], [Mat\xE9rn parameter (if cov type = 5); 2H (if cov type = 6 or 7)]",
        "%        *         *         * ",
        "     1.000     0.001     0.000",
        "% Correlation lengths: [a1], [a2], [a3], [a1_lower (if cov type = 6 or 7)]",
        "%        *         *         *        *",
        "     1.200     1.200     1.200     5.000",
        "% Anisotropy angles theta_1, theta_2, theta_3",
        "%        *         *         * ",
        "     0.000     0.000     0.000",
        "% GENERATION OPTIONS",
        "%      NMC                seed",
        "%        *         *         ",
        "        20               45296",
        "% Y generation scheme (0: no; >0: yes), Alpha",
        "%        *         *      ",
        "         0     1.250",
        "% Ouput files (0: no file; 1: .out formatted; 2 .out unformatted; 3: .mat )",
        "%   Mean_Y     Cov_Y     Var_Y    Y_real",
        "%        *         *         * ",
        "         1         0         1         1",
    };
    ProjectParameters p = checked_project(1);
    p.NMC = 20;
    // 45296 is the seed written into the generation line next to NMC 20.
    const std::vector<std::string> lines = input_file_lines(p, 45296);
    ASSERT_EQ(lines.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    // Lengths as the layout gives them; the accented e is one byte.
    const std::size_t lengths[32] = {66, 31, 30, 69, 31, 30, 29, 19, 10, 36, 114, 10, 103, 31, 30, 74,
                                     39, 40, 45, 31, 30, 20, 30, 29, 30, 45, 26, 20, 75, 40, 31, 40};
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;
    // The e in Matérn is the single byte 0xE9, not a multi-byte UTF-8 sequence, in both comment
    // lines that name the model.
    EXPECT_EQ(static_cast<unsigned char>(lines[10][lines[10].find("Mat") + 3]), 0xE9);
    EXPECT_EQ(static_cast<unsigned char>(lines[12][lines[12].find("Mat") + 3]), 0xE9);
}

TEST(InputFileLines, ModelParametersByModel) {
    // Matern: the scale three times, the shape as SHAPE_PARAM.
    ProjectParameters m = checked_project(5);
    auto l = input_file_lines(m, 0);
    EXPECT_EQ(l[14], "     1.000     0.001     0.666");
    EXPECT_EQ(l[17], "     1.000     1.000     1.000     5.000");
    // TPV: the upper cut three times, 2H as SHAPE_PARAM, the lower cut last.
    ProjectParameters t;
    new_project_defaults(t, 6);
    // HURST 0.25 is written as 2H = 0.500 in the shape column.
    t.UPPER_CUT = 50.0f; t.HURST = 0.25f; t.LOWER_CUT = 4.0f;
    set_written_lengths(t);
    EXPECT_EQ(t.a1, 50.0f);
    l = input_file_lines(t, 86399);
    EXPECT_EQ(l[11], "         6");
    EXPECT_EQ(l[14], "     1.000     0.000     0.500");
    EXPECT_EQ(l[17], "    50.000    50.000    50.000     4.000");
    // With TPV defaults NMC is 1; the seed 86399 is the largest clock seed.
    EXPECT_EQ(l[24], "         1               86399");
    // Gaussian: the form's lengths and the kept lower cut.
    ProjectParameters g = checked_project(4);
    // Lengths set after set_written_lengths are written as they stand; the lower cut is written in
    // the fourth column even for a non-TPV model.
    g.a1 = 3.0f; g.a2 = 2.0f; g.a3 = 0.5f; g.LOWER_CUT = 12.5f;
    // A nonzero Y_SCHEME is written as 1 with alpha 1.500 beside it.
    g.Y_SCHEME = 1; g.alpha = 1.5f;
    l = input_file_lines(g, 1);
    EXPECT_EQ(l[17], "     3.000     2.000     0.500    12.500");
    EXPECT_EQ(l[27], "         1     1.500");
}

TEST(InputFileLines, ClockSeedIsSecondsOfTheDay) {
    // The clock seed counts seconds of the day, so it lies from 0 to 24*3600-1 = 86399.
    const std::int32_t s = CLOCK_SEED();
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 86399);
}

TEST(ReadProjectFile, WrittenProjectsReadBackForEveryModel) {
    TempDir tmp;
    for (std::int32_t m : {1, 3, 4, 5, 6, 7}) {
        ProjectParameters w = checked_project(m);
        // The file holds counts and cell sizes; the reader derives extents as their product,
        // 40*2.5 = 100, 20*4 = 80, 3*0.5 = 1.5.
        w.NX = 40; w.DX = 2.5f; w.NY = 20; w.DY = 4.0f; w.NZ = 3; w.DZ = 0.5f;
        w.NB_MEAS = 2; w.OUTPUT_OPTIONS = {0, 2, 1, 3}; w.NMC = 7; w.Y_SCHEME = 1; w.alpha = 1.75f;
        w.SILL = 2.0f; w.theta_1 = 45.0f; w.theta_2 = -5.0f; w.theta_3 = 1.5f;
        if (m == 5) { w.MATERN_SHAPE = 1.5f; w.MATERN_SCALE = 6.0f; }
        if (m > 5) { w.HURST = 0.25f; w.UPPER_CUT = 50.0f; w.LOWER_CUT = 4.0f; }
        set_written_lengths(w);
        write_file("case.proj", input_file_lines(w, 4321));

        // Slots filled with 9 and 99 show which model fields a read leaves alone when the file's
        // model does not use them.
        ProjectParameters r;  // a previous project's model slots
        r.MATERN_SHAPE = 9.0f; r.MATERN_SCALE = 9.0f; r.HURST = 0.9f; r.UPPER_CUT = 99.0f;
        std::string error, detail;
        ASSERT_TRUE(read_project_file("case.proj", r, error, detail)) << error;
        EXPECT_EQ(r.NX, 40); EXPECT_EQ(r.NY, 20); EXPECT_EQ(r.NZ, 3);
        EXPECT_EQ(r.XMAX, 100.0f); EXPECT_EQ(r.YMAX, 80.0f); EXPECT_EQ(r.ZMAX, 1.5f);
        EXPECT_EQ(r.NB_MEAS, 2);
        EXPECT_EQ(r.COV_TYPE, m);
        // The one sill value fills both SILL and SILL_2.
        EXPECT_EQ(r.SILL, 2.0f); EXPECT_EQ(r.SILL_2, 2.0f); EXPECT_EQ(r.NUGGET, 0.001f);
        EXPECT_EQ(r.theta_1, 45.0f); EXPECT_EQ(r.theta_2, -5.0f); EXPECT_EQ(r.theta_3, 1.5f);
        EXPECT_EQ(r.NMC, 7); EXPECT_EQ(r.seed, 4321);
        EXPECT_EQ(r.Y_SCHEME, 1); EXPECT_EQ(r.alpha, 1.75f);
        EXPECT_EQ(r.OUTPUT_OPTIONS, (std::array<std::int32_t, 4>{0, 2, 1, 3}));
        // MATERN_SCALE takes a1 whatever the model; only Matérn overwrites the shape, only TPV the
        // Hurst exponent and the cuts.
        EXPECT_EQ(r.MATERN_SCALE, w.a1);  // the first length, for every model
        if (m == 5) {
            EXPECT_EQ(r.MATERN_SHAPE, 1.5f);
        } else {
            EXPECT_EQ(r.MATERN_SHAPE, 9.0f);
        }
        if (m > 5) {
            EXPECT_EQ(r.HURST, 0.25f); EXPECT_EQ(r.UPPER_CUT, 50.0f); EXPECT_EQ(r.LOWER_CUT, 4.0f);
        } else {
            EXPECT_EQ(r.HURST, 0.9f); EXPECT_EQ(r.UPPER_CUT, 99.0f);
        }
    }
}

TEST(ReadProjectFile, FreeFormValues) {
    TempDir tmp;
    ProjectParameters w = checked_project(1);
    auto lines = input_file_lines(w, 5);
    // Comma and tab both separate values; with two of three counts on this line, NZ is taken from
    // the next line.
    lines[2] = "40,\t20";              // NZ continues on the next line
    // The inserted line shifts the later ones down by one, so index 6 is now the cell-size line
    // and index 15 the sill line.
    lines.insert(lines.begin() + 3, " 3 trailing words are dropped");
    // "2*2.5" repeats 2.5 for DX and DY, and "1d0" is 1.0 written with the exponent letter d.
    lines[6] = "2*2.5 1d0";            // repeat count, exponent letter d
    // The empty value between the commas is a null value, so NUGGET keeps its preset 0.125.
    lines[15] = "2.0,,0.7";            // null value keeps the nugget
    write_file("free.proj", lines);
    ProjectParameters r;
    r.NUGGET = 0.125f;
    std::string error, detail;
    ASSERT_TRUE(read_project_file("free.proj", r, error, detail)) << error;
    EXPECT_EQ(r.NX, 40); EXPECT_EQ(r.NY, 20); EXPECT_EQ(r.NZ, 3);
    EXPECT_EQ(r.DX, 2.5f); EXPECT_EQ(r.DY, 2.5f); EXPECT_EQ(r.DZ, 1.0f);
    EXPECT_EQ(r.SILL, 2.0f); EXPECT_EQ(r.NUGGET, 0.125f);
    // The output options come back as the defaults the writer wrote, 1 0 1 1.
    EXPECT_EQ(r.OUTPUT_OPTIONS, (std::array<std::int32_t, 4>{1, 0, 1, 1}));
}

TEST(ReadProjectFile, FailuresLeaveTheProjectAndNameTheLine) {
    TempDir tmp;
    ProjectParameters w = checked_project(1);
    const auto good = input_file_lines(w, 5);
    // The error names the file, the line and what was expected; the detail is
    // the file layer's account of the value it could not read.
    const struct {
        // `line` is the project file's line to replace, or where a truncated file ends; `truncate`
        // chooses between the two; `detail` may be empty when no value was being read.
        const char* what; int line; std::string text; bool truncate; std::string error; std::string detail;
    } cases[] = {
        {"letters", 3, "        40        ab         1", false,
         "Project file bad.proj, line 3: \"ab\" is not a whole number (NX, NY, NZ)",
         "value 2 \"ab\" is not a number"},
        {"asterisks", 6, "     2.500**********     0.100", false,
         "Project file bad.proj, line 6: \"2.500**********\" is not a number (DX, DY, DZ)",
         "value 1 \"2.500**********\" is not a number or a repeat count r*value"},
        {"real for integer", 12, "       1.5", false,
         "Project file bad.proj, line 12: \"1.5\" is not a whole number (COV_TYPE)",
         "value 1 \"1.5\" is not an integer from -2147483648 to 2147483647"},
        {"nan", 15, "nan 0 0", false,
         "Project file bad.proj, line 15: \"nan\" is not a number (SILL, NUGGET, SHAPE_PARAM)",
         "value 1 \"nan\" is not a number"},
        {"infinity", 15, "1 Infinity 0", false,
         "Project file bad.proj, line 15: \"Infinity\" is not a number (SILL, NUGGET, SHAPE_PARAM)",
         "value 2 \"Infinity\" is not a number"},
        {"beyond single precision", 18, "1e39 1 1 1", false,
         "Project file bad.proj, line 18: \"1e39\" is too large (a1, a2, a3, a1_lower)",
         "value 1 \"1e39\" is not a single-precision number in range"},
        {"too large", 25, "9999999999 1", false,
         "Project file bad.proj, line 25: \"9999999999\" is too large (NMC, seed)",
         "value 1 \"9999999999\" is not an integer from -2147483648 to 2147483647"},
        {"bad repeat count", 25, "x*3 1", false,
         "Project file bad.proj, line 25: \"x*3\" is not a number (NMC, seed)",
         "value 1 \"x*3\" is not a number or a repeat count r*value"},
        {"values missing", 3, "40 20", true,
         "Project file bad.proj ends after line 3: values of NX, NY, NZ are missing",
         "2 of 3 values found"},
        {"short", 20, "", true,
         "Project file bad.proj ends after line 19: the line of theta_1, theta_2, theta_3 is missing", ""},
        {"empty", 0, "", true,
         "Project file bad.proj ends after line 0: the line of NX, NY, NZ is missing", ""},
    };
    for (const auto& c : cases) {
        auto lines = good;
        if (c.truncate) {
            // The file ends before line `line`, or with `text` as that line.
            lines.resize(static_cast<std::size_t>(c.line > 0 ? c.line - 1 : 0));
            if (!c.text.empty()) lines.push_back(c.text);
        } else {
            lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        }
        write_file("bad.proj", lines);
        ProjectParameters r;
        // Preset values that no case writes; they must survive even for failures far past the mesh
        // line, so a failed read assigns nothing.
        r.NX = 77; r.SILL = 3.0f; r.COV_TYPE = 4;
        std::string error, detail;
        EXPECT_FALSE(read_project_file("bad.proj", r, error, detail)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(detail, c.detail) << c.what;
        EXPECT_EQ(r.NX, 77) << c.what;
        EXPECT_EQ(r.SILL, 3.0f) << c.what;
        EXPECT_EQ(r.COV_TYPE, 4) << c.what;
    }
    ProjectParameters r;
    std::string error, detail;
    // A missing file reports the working directory, and the reader leaves no empty file behind.
    EXPECT_FALSE(read_project_file("missing.proj", r, error, detail));
    EXPECT_EQ(error, "Project file missing.proj not found in the working directory");
    EXPECT_FALSE(std::filesystem::exists("missing.proj"));  // not created
}
