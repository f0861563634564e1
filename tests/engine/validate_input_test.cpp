// The rule of what the generator can run, case by case: each case changes
// one thing of a run that passes and names the value refused and the words
// of its message.
#include <gtest/gtest.h>

#include <functional>

#include "engine/read_input.h"
#include "engine/validate_input.h"

using namespace vostik;

namespace {

// 20 x 10 x 2 cells of 1 x 1 x 0.5, exponential, 10 realizations, with the
// mean, variance and realization files.
InputParameters passing() {
    InputParameters p;
    p.NX = 20, p.NY = 10, p.NZ = 2;
    p.DX = 1.0, p.DY = 1.0, p.DZ = 0.5;
    p.COV_TYPE = 1;
    p.SILL = 1.0, p.NUGGET = 0.001, p.SHAPE_PARAM = 0.5;
    // a1 = 4 is the upper length the TPV cases compare a1_lower against: a1_lower 4 is refused as
    // not below it, while 0.5, 1 and 2 pass.
    p.a1 = 4.0, p.a2 = 4.0, p.a3 = 1.0, p.a1_lower = 0.0;
    // Ten realizations with the third option set: the case that drops NMC to 1 is refused for the
    // variance, and the case that keeps only the last option lets NMC 1 pass.
    p.NMC = 10, p.seed = 31;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    return p;
}

// Each case is applied to its own fresh copy of passing(), so the cases do not build on one
// another and the order of the table does not matter.
struct Case {
    const char* what;
    std::function<void(InputParameters&)> change;
    const char* parameter;  // empty: the run passes
    // Matched as a substring of the refusal, so a case may give only the start, a middle piece or
    // the whole text, and numbers appear as the message prints them, such as 1e+39.
    const char* message;
};

}  // namespace

TEST(InputProblems, EachRefusalNamesItsValue) {
    const Case cases[] = {
        {"the passing run", [](InputParameters&) {}, "", ""},
        {"cell size 0", [](InputParameters& p) { p.DX = 0; }, "DX",
         "inputdata.dat: DX is 0; the cell size along x must be greater than 0"},
        {"negative cell size", [](InputParameters& p) { p.DZ = -2.5; }, "DZ",
         "DZ is -2.5; the cell size along z must be greater than 0"},
        {"correlation length a2 of 0", [](InputParameters& p) { p.a2 = 0; }, "a2",
         "a2 is 0; the correlation length a2 must be greater than 0"},
        {"negative a3", [](InputParameters& p) { p.a3 = -5; }, "a3",
         "a3 is -5; the correlation length a3 must be greater than 0"},
        {"a1 beyond single precision", [](InputParameters& p) { p.a1 = 1e39; }, "a1",
         "a1 is 1e+39; the correlation length a1 must be at most 3e+18"},
        {"a1 below single precision", [](InputParameters& p) { p.a1 = 1e-39; }, "a1",
         "a1 is 1e-39; the simulation takes it in single precision, where it must be 0 or lie "
         "between 1.1754943508222875e-38 and 3.4028234663852886e+38 in magnitude"},
        {"angle beyond single precision", [](InputParameters& p) { p.theta_1 = 3.5e38; }, "theta_1",
         "theta_1 is 3.5e+38; the simulation takes it in single precision"},
        {"one realization with a variance file", [](InputParameters& p) { p.NMC = 1; }, "NMC",
         "NMC is 1; the sample variance needs at least 2 realizations"},
        {"one realization without statistics",
         [](InputParameters& p) { p.NMC = 1, p.OUTPUT_OPTIONS = {0, 0, 0, 1}; }, "", ""},
        {"more realizations than seeds", [](InputParameters& p) { p.NMC = 1 << 30; }, "NMC",
         "NMC is 1073741824; at most 1073741823 (2^30 - 1) realizations are allowed"},
        {"Matern shape 1e30", [](InputParameters& p) { p.COV_TYPE = 5, p.SHAPE_PARAM = 1e30; },
         "SHAPE_PARAM", "SHAPE_PARAM is 1e+30; the Matern shape parameter (COV_TYPE 5) must be at most 1000"},
        {"Matern shape 1000", [](InputParameters& p) { p.COV_TYPE = 5, p.SHAPE_PARAM = 1000; }, "", ""},
        {"TPV shape below single precision",
         [](InputParameters& p) { p.COV_TYPE = 6, p.SHAPE_PARAM = 1e-39, p.a1_lower = 0.5; },
         "SHAPE_PARAM", "SHAPE_PARAM is 1e-39; the simulation takes it in single precision"},
        {"TPV lower cut-off beyond single precision",
         [](InputParameters& p) { p.COV_TYPE = 7, p.SHAPE_PARAM = 0.5, p.a1_lower = 1e39; },
         "a1_lower", "a1_lower is 1e+39 with a1 = 4; the lower cut-off length"},
        {"TPV lower cut-off at a1",
         [](InputParameters& p) { p.COV_TYPE = 7, p.SHAPE_PARAM = 0.5, p.a1_lower = 4; }, "a1_lower",
         "a1_lower is 4 with a1 = 4; the lower cut-off length of a TPV model (COV_TYPE 6 or 7) must "
         "lie below the upper one, a1"},
        {"TPV variance beyond single precision",
         [](InputParameters& p) { p.COV_TYPE = 7, p.SHAPE_PARAM = 1.9, p.SILL = 1e30, p.a1 = 1e18; },
         "SILL", "inputdata.dat: the TPV variance is inf with SILL = 1e+30, 2H = 1.9, a1 = 1e+18"},
        {"TPV of a tiny 2H whose variance rounds to 0",
         [](InputParameters& p) { p.COV_TYPE = 6, p.SHAPE_PARAM = 1e-30, p.a1_lower = 2; }, "SILL",
         "the TPV variance is 0 with SILL = 1, 2H = 1e-30"},
        {"TPV of 2H 0.4", [](InputParameters& p) { p.COV_TYPE = 6, p.SHAPE_PARAM = 0.4, p.a1_lower = 1; },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Since every change starts from this run, a refusal drawn by passing() itself would add a
        // second problem to each refusing case and fail the size check below.
        InputParameters p = passing();
        c.change(p);
        const auto problems = input_problems(p);
        // A parameter of "" marks a case that must pass, so the list of problems must be empty.
        if (*c.parameter == '\0') {
            EXPECT_TRUE(problems.empty()) << problems.front().message;
            continue;
        }
        // Exactly one problem: the change must be refused for one value only, and only under the
        // parameter named by the case.
        ASSERT_EQ(problems.size(), 1u) << problems.front().message;
        EXPECT_EQ(problems[0].parameter, c.parameter);
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
        // The requirement is the message's own words, without the value.
        EXPECT_NE(problems[0].message.find(problems[0].requirement), std::string::npos);
    }
}

// The front end checks the text it would write: the reading of that text is
// the reading of the file.
TEST(InputProblems, TheInputTextReadsAsTheFile) {
    // The input as the front end would write it, with CR LF line ends; the second value of the
    // third line, DY, is 0.000, the only value the rules refuse.
    const std::string text =
        "% MESH\r\n        20        10         2\r\n     1.000     0.000     0.500\r\n"
        "         0\r\n         1\r\n     1.000     0.001     0.500\r\n"
        "     4.000     4.000     1.000     0.000\r\n     0.000     0.000     0.000\r\n"
        "        10                  31\r\n         0     1.500\r\n         1         0         1         1\r\n";
    InputParameters p;
    // Read from the text alone, with no file, then checked by the same input_problems as a read
    // file.
    READ_INPUT_TEXT(p, text);
    EXPECT_EQ(p.NX, 20);
    // The zero DY survives the read as 0.0 instead of being refused there, so the refusal comes
    // from input_problems.
    EXPECT_EQ(p.DY, 0.0);
    EXPECT_EQ(p.seed, 31);
    const auto problems = input_problems(p);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].parameter, "DY");
}
