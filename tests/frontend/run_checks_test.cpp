// The run button's checks, each at and beyond its bound, and the run count.
#include <gtest/gtest.h>

#include <limits>

#include "engine/validate_input.h"
#include "frontend/project.h"

using namespace vostik;

namespace {

// The form of a new project of `cov_type` as it first shows.
FormValues default_form(std::int32_t cov_type) {
    // The default form has a domain of 100 x 80 x 0.1 with 40 x 40 x 1 cells, which gives the cell
    // sizes 2.5, 2 and 0.1 that the first test expects.
    FormValues f;
    f.XMAX = 100.0f; f.NX = 40; f.YMAX = 80.0f; f.NY = 40; f.ZMAX = 0.1f; f.NZ = 1;
    // second[0] is the row labelled Sill, Cov(eps) or Param A depending on the model, and
    // second[1] is the nugget; a nugget of 0 here is what check_form raises to 0.001.
    f.second[0] = 1.0f; f.second[1] = 0.0f;
    // The third row depends on the model. Below 5 it holds three correlation lengths of 1.2, model
    // 5 holds the Matern scale 1.0 and shape 0.666, and models 6 and 7 hold the lower cut 5, the
    // upper cut 80 (equal to the smallest domain length, still allowed) and the Hurst exponent
    // 0.333.
    if (cov_type < 5) { f.third[0] = f.third[1] = f.third[2] = 1.2f; }
    else if (cov_type == 5) { f.third[0] = 1.0f; f.third[1] = 0.666f; }
    else { f.third[0] = 5.0f; f.third[1] = 80.0f; f.third[2] = 0.333f; }
    // 1.25 lies inside the 1.0 to 2.0 range that check 5 applies to every model.
    f.alpha = 1.25f;
    // The alpha check ignores the box; a later test shows that box 2 is stored as Y_SCHEME 1.
    f.box = 1;
    return f;
}

// Returns a fresh project with the model's defaults; check_form writes the form into it only when
// the form passes.
ProjectParameters project_of(std::int32_t cov_type) {
    ProjectParameters p;
    new_project_defaults(p, cov_type);
    return p;
}

}  // namespace

// Every listed model's untouched form must pass, and check_form derives each cell size as length
// over count: 100/40 = 2.5, 80/40 = 2, 0.1/1 = 0.1.
TEST(RunChecks, DefaultFormOfEveryModelPasses) {
    for (std::int32_t m : {1, 3, 4, 5, 6, 7}) {
        ProjectParameters p = project_of(m);
        const RunCheck r = check_form(default_form(m), p);
        EXPECT_TRUE(r.passed) << m << ": " << r.message;
        // FLOAT_EQ allows a few ulps of rounding in the divisions, while DZ divides by 1 and must
        // come out exact.
        EXPECT_FLOAT_EQ(p.DX, 2.5f);
        EXPECT_FLOAT_EQ(p.DY, 2.0f);
        EXPECT_EQ(p.DZ, 0.1f);
        EXPECT_EQ(p.NUGGET, 0.001f);  // raised to at least 0.001
        // On a pass the second sill slot mirrors the first.
        EXPECT_EQ(p.SILL_2, p.SILL);
    }
}

// One row of the bounds table: `change` edits the default form of `cov_type`, and a non-null
// `message` demands a refusal whose dialog text and console text both match exactly.
struct CheckCase {
    const char* what;
    std::int32_t cov_type;
    // A plain function pointer, so each row's lambda must capture nothing.
    void (*change)(FormValues&);
    const char* message;  // nullptr: passes
    const char* console;
};

// Each check is probed just inside and just outside its bound, starting from a form that passes on
// its own, so the expected message comes from the one edited field.
TEST(RunChecks, EachCheckAtAndBeyondItsBound) {
    // Rows are grouped by check, and the comments inside give the numbers that put each row on
    // either side of its bound.
    const CheckCase cases[] = {
        // Check 1: the largest cell size against the lower cut. 40 x 20 cells on
        // 100 x 80: cells of 2.5 and 4, so the largest is 4.
        {"lower cut 3 < cell 4", 6, [](FormValues& f) { f.NY = 20; f.third[0] = 3.0f; },
         "Lower cut should be greater than cell size !", "Lower cut should be greater than cell size !"},
        {"lower cut 4 = cell 4", 6, [](FormValues& f) { f.NY = 20; f.third[0] = 4.0f; }, nullptr, nullptr},
        {"lower cut below cell, model 7", 7, [](FormValues& f) { f.third[0] = 2.4f; },
         "Lower cut should be greater than cell size !", "Lower cut should be greater than cell size !"},
        // z counts only with more than one layer.
        {"z cells ignored with NZ 1", 6, [](FormValues& f) { f.ZMAX = 1000.0f; }, nullptr, nullptr},
        {"z cells with NZ 2", 6, [](FormValues& f) { f.ZMAX = 20.0f; f.NZ = 2; },
         "Lower cut should be greater than cell size !", "Lower cut should be greater than cell size !"},
        // Check 2: the upper cut against the smallest domain length (80).
        {"upper cut = domain", 6, [](FormValues& f) { f.third[1] = 80.0f; }, nullptr, nullptr},
        {"upper cut > domain", 6, [](FormValues& f) { f.third[1] = 80.01f; },
         "Upper cut should be smaller than domain size !", "Upper cut greater than domain size !"},
        {"small ZMAX, NZ 1", 7, [](FormValues& f) { f.ZMAX = 10.0f; f.third[1] = 50.0f; }, nullptr, nullptr},
        {"small ZMAX, NZ 2", 7,
         [](FormValues& f) { f.ZMAX = 10.0f; f.NZ = 2; f.third[1] = 50.0f; },
         "Upper cut should be smaller than domain size !", "Upper cut greater than domain size !"},
        // Check 3 and 4: the Hurst exponent.
        {"hurst 0.49 model 6", 6, [](FormValues& f) { f.third[2] = 0.49f; }, nullptr, nullptr},
        {"hurst 0.5 model 6", 6, [](FormValues& f) { f.third[2] = 0.5f; },
         "Hurst should be <0.5", " Wrong Hust value h<0.50"},
        {"hurst 0.9 model 7", 7, [](FormValues& f) { f.third[2] = 0.9f; }, nullptr, nullptr},
        {"hurst 1.0 model 7", 7, [](FormValues& f) { f.third[2] = 1.0f; },
         "Hurst should be <1.0", " Wrong Hust value h<1.0"},
        {"hurst 0.5 model 7", 7, [](FormValues& f) { f.third[2] = 0.5f; }, nullptr, nullptr},
        // Hurst of 0 or below has no variogram.
        {"hurst 0 model 6", 6, [](FormValues& f) { f.third[2] = 0.0f; }, "Hurst should be >0", " Wrong Hurst value h>0"},
        {"hurst -0.1 model 7", 7, [](FormValues& f) { f.third[2] = -0.1f; }, "Hurst should be >0", " Wrong Hurst value h>0"},
        {"hurst 0.001 model 7", 7, [](FormValues& f) { f.third[2] = 0.001f; }, nullptr, nullptr},
        // The TPV rows are not checked for other models.
        {"lengths below cell, model 1", 1, [](FormValues& f) { f.third[0] = 0.1f; }, nullptr, nullptr},
        // Check 5: alpha from 1.0 to 2.0 for every model, whatever the box shows.
        {"alpha 1.0", 1, [](FormValues& f) { f.alpha = 1.0f; }, nullptr, nullptr},
        {"alpha 2.0", 5, [](FormValues& f) { f.alpha = 2.0f; f.box = 2; }, nullptr, nullptr},
        {"alpha 0.99 Gaussian", 3, [](FormValues& f) { f.alpha = 0.99f; },
         "Alpha should be from 1.0 to 2.0 (both included)", " Wrong alpah value "},
        {"alpha 2.01 Sub-Gaussian", 6, [](FormValues& f) { f.alpha = 2.01f; f.box = 2; },
         "Alpha should be from 1.0 to 2.0 (both included)", " Wrong alpah value "},
        // The grid: counts of at least 1, at most 2^31 - 1 cells.
        {"NX 1", 1, [](FormValues& f) { f.NX = 1; }, nullptr, nullptr},
        {"NX 0", 1, [](FormValues& f) { f.NX = 0; }, "Nx should be at least 1", " Wrong Nx value"},
        {"NY -3", 4, [](FormValues& f) { f.NY = -3; }, "Ny should be at least 1", " Wrong Ny value"},
        {"NZ 0", 6, [](FormValues& f) { f.NZ = 0; }, "Nz should be at least 1", " Wrong Nz value"},
        {"2^31-1 cells", 1,
         [](FormValues& f) { f.NX = 2147483647; f.NY = 1; f.NZ = 1; f.XMAX = 2147483647.0f; }, nullptr, nullptr},
        {"2^31 cells", 1, [](FormValues& f) { f.NX = 65536; f.NY = 32768; f.NZ = 1; },
         "Nx*Ny*Nz should not exceed 2147483647 cells", " Too many cells:"},
        {"2^31 cells along z", 1, [](FormValues& f) { f.NX = 1; f.NY = 2; f.NZ = 1073741824; },
         "Nx*Ny*Nz should not exceed 2147483647 cells", " Too many cells:"},
        {"largest counts", 1,
         [](FormValues& f) { f.NX = 2147483647; f.NY = 2147483647; f.NZ = 2147483647; },
         "Nx*Ny*Nz should not exceed 2147483647 cells", " Too many cells:"},
        // Values that cannot be written in a field of 10 columns with 3 decimals.
        {"cell size 999999.875", 1,
         [](FormValues& f) { f.XMAX = 999999.875f; f.NX = 1; }, nullptr, nullptr},
        {"cell size 1000000", 1, [](FormValues& f) { f.XMAX = 1000000.0f; f.NX = 1; },
         "Cell size Xmax/Nx cannot be written in the input file: it must be a finite number from -99999.999 to 999999.999",
         " Value out of its field: Cell size Xmax/Nx"},
        {"angle -99999", 1, [](FormValues& f) { f.theta_2 = -99999.0f; }, nullptr, nullptr},
        {"angle -100000", 1, [](FormValues& f) { f.theta_2 = -100000.0f; },
         "Dip cannot be written in the input file: it must be a finite number from -99999.999 to 999999.999",
         " Value out of its field: Dip"},
        {"sill infinite", 5, [](FormValues& f) { f.second[0] = std::numeric_limits<float>::infinity(); },
         "Cov(eps) cannot be written in the input file: it must be a finite number from -99999.999 to 999999.999",
         " Value out of its field: Cov(eps)"},
        {"matern scale too wide", 5, [](FormValues& f) { f.third[0] = 2e6f; },
         "Int. scale cannot be written in the input file: it must be a finite number from -99999.999 to 999999.999",
         " Value out of its field: Int. scale"},
        {"length a3 too wide", 4, [](FormValues& f) { f.third[2] = -1e5f; },
         "Corr. length z cannot be written in the input file: it must be a finite number from -99999.999 to 999999.999",
         " Value out of its field: Corr. length z"},
        // Domain lengths and the sill of 0 or below.
        {"Xmax 0", 1, [](FormValues& f) { f.XMAX = 0.0f; },
         "Xmax is 0: the length of the domain along x must be greater than 0.", " Wrong Xmax value"},
        {"Zmax below 0 with one layer", 3, [](FormValues& f) { f.ZMAX = -0.1f; },
         "Zmax is -0.1: the length of the domain along z must be greater than 0.", " Wrong Zmax value"},
        {"sill 0", 1, [](FormValues& f) { f.second[0] = 0.0f; }, "Sill is 0: the sill must be greater than 0.",
         " Wrong Sill value"},
        {"TPV coefficient below 0", 7, [](FormValues& f) { f.second[0] = -1.0f; },
         "Param A is -1: the coefficient A of the TPV model must be greater than 0.", " Wrong Param A value"},
        {"sill 0.001", 4, [](FormValues& f) { f.second[0] = 0.001f; }, nullptr, nullptr},
        // A nugget is a variance: 0 is written as 0.001, below 0 is refused.
        {"nugget 0", 1, [](FormValues& f) { f.second[1] = 0.0f; }, nullptr, nullptr},
        {"nugget -0", 5, [](FormValues& f) { f.second[1] = -0.0f; }, nullptr, nullptr},
        {"nugget -0.5", 1, [](FormValues& f) { f.second[1] = -0.5f; },
         "Nugget is -0.5: the nugget is a variance and must be 0 or greater (0 is written as 0.001).",
         " Wrong Nugget value"},
        {"nugget -1e-6 of a TPV model", 6, [](FormValues& f) { f.second[1] = -1e-6f; },
         "Nugget is -0.000001: the nugget is a variance and must be 0 or greater (0 is written as 0.001).",
         " Wrong Nugget value"},
        // The generator's rule on what the values make, in the form's words.
        {"length 0", 1, [](FormValues& f) { f.third[1] = 0.0f; },
         "Corr. length y is 0: the correlation length a2 must be greater than 0.", " Wrong Corr. length y value"},
        {"length 0.0005 written as 0.001", 1, [](FormValues& f) { f.third[1] = 0.0005f; }, nullptr, nullptr},
        {"length 0.0004 written as 0", 1, [](FormValues& f) { f.third[1] = 0.0004f; },
         "Corr. length y is 0.0004 (a2 = 0.000 in the input file): the correlation length a2 must be greater "
         "than 0.",
         " Wrong Corr. length y value"},
        {"Matern shape 0", 5, [](FormValues& f) { f.third[1] = 0.0f; },
         "Shape para. is 0: the Matern shape parameter (COV_TYPE 5) must be greater than 0.",
         " Wrong Shape para. value"},
        {"Matern scale -1, named once", 5, [](FormValues& f) { f.third[0] = -1.0f; },
         "Int. scale is -1: the correlation length a1 must be greater than 0.", " Wrong Int. scale value"},
        {"cell size 0 in the file", 1, [](FormValues& f) { f.XMAX = 0.01f; },
         "Xmax is 0.01 and Nx is 40, so the cell size Xmax/Nx is 0.000 in the input file: the cell size along x "
         "must be greater than 0.",
         " Wrong Xmax value"},
    };
    for (const auto& c : cases) {
        FormValues f = default_form(c.cov_type);
        c.change(f);
        // Each row gets its own project, so a pass in one row cannot change the defaults seen by
        // the next.
        ProjectParameters p = project_of(c.cov_type);
        // The copy is what the refusal branch compares against.
        const ProjectParameters before = p;
        const RunCheck r = check_form(f, p);
        if (c.message == nullptr) {
            EXPECT_TRUE(r.passed) << c.what << ": " << r.message;
        } else {
            EXPECT_FALSE(r.passed) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
            EXPECT_EQ(r.console_text, c.console) << c.what;
            // A refused press leaves the project as it was.
            EXPECT_EQ(p.NX, before.NX) << c.what;
            // Only NX, LOWER_CUT, alpha and HURST are compared; together they cover the grid, the
            // TPV rows and alpha.
            EXPECT_EQ(p.LOWER_CUT, before.LOWER_CUT) << c.what;
            EXPECT_EQ(p.alpha, before.alpha) << c.what;
            EXPECT_EQ(p.HURST, before.HURST) << c.what;
        }
    }
}

// A refusal carries the offending value, as a float with real_valued set for a real field, or as
// text for a whole-number field.
TEST(RunChecks, ConsoleValueIsTheOffendingValue) {
    FormValues f = default_form(6);
    // For model 6 the Hurst bound is below 0.5, so 0.75 is refused.
    f.third[2] = 0.75f;
    ProjectParameters p = project_of(6);
    const RunCheck r = check_form(f, p);
    ASSERT_FALSE(r.passed);
    EXPECT_TRUE(r.real_valued);
    EXPECT_EQ(r.value, 0.75f);
    f = default_form(1);
    f.NX = 0;
    // This reuses p from the refused call, which the table test shows is left unchanged.
    const RunCheck g = check_form(f, p);
    EXPECT_FALSE(g.real_valued);
    EXPECT_EQ(g.value_text, "0");
}

// A passing check copies each form row into the project slot its model gives it.
TEST(RunChecks, FormValuesGoToTheirSlots) {
    FormValues f = default_form(5);
    // For model 5, second[0] is the sill, third[0] the Matern scale and third[1] its shape; box 2
    // should become Y_SCHEME 1.
    f.second[0] = 2.0f; f.second[1] = 0.0f; f.third[0] = 7.0f; f.third[1] = 1.5f; f.box = 2;
    f.theta_1 = 30.0f; f.theta_3 = -10.0f;
    ProjectParameters p = project_of(5);
    ASSERT_TRUE(check_form(f, p).passed);
    EXPECT_EQ(p.SILL, 2.0f); EXPECT_EQ(p.SILL_2, 2.0f);
    // A nugget of 0 is stored as 0.001.
    EXPECT_EQ(p.NUGGET, 0.001f);
    EXPECT_EQ(p.MATERN_SCALE, 7.0f); EXPECT_EQ(p.MATERN_SHAPE, 1.5f);
    EXPECT_EQ(p.a1, 1.2f);  // the written lengths are formed when the file is written
    EXPECT_EQ(p.Y_SCHEME, 1);
    EXPECT_EQ(p.theta_1, 30.0f); EXPECT_EQ(p.theta_3, -10.0f);
    // p already holds the model 5 values; the form of model 1 passes over them, and a nugget of
    // 0.5, above the floor, is stored unchanged.
    f = default_form(1);
    f.second[1] = 0.5f;
    ASSERT_TRUE(check_form(f, p).passed);
    EXPECT_EQ(p.NUGGET, 0.5f);
}

// read_run_count parses the count dialog's answer and writes nmc only when the answer is accepted.
TEST(RunCount, WholeNumbersOfAtLeastOne) {
    // Leading blanks and a plus sign are accepted, and "1 2" reads as 12, so inner blanks are
    // dropped. 2147483647 is the largest accepted count; 2147483648 overflows int32 and is
    // refused, as are zero, negatives, fractions and trailing letters.
    const struct { const char* answer; bool ok; std::int32_t nmc; } cases[] = {
        {"1", true, 1}, {"20", true, 20}, {"  20", true, 20}, {"1 2", true, 12}, {"+5", true, 5},
        {"2147483647", true, 2147483647},
        {"", false, 0}, {"   ", false, 0}, {"0", false, 0}, {"-3", false, 0}, {"2.5", false, 0},
        {"ten", false, 0}, {"2147483648", false, 0}, {"5x", false, 0}, {"+", false, 0},
        {"   0      ", false, 0},
    };
    for (const auto& c : cases) {
        // The sentinel -7 shows that a refused answer leaves the output alone.
        std::int32_t nmc = -7;
        const RunCheck r = read_run_count(c.answer, nmc);
        EXPECT_EQ(r.passed, c.ok) << '"' << c.answer << '"';
        EXPECT_EQ(nmc, c.ok ? c.nmc : -7) << '"' << c.answer << '"';
        if (!c.ok) {
            EXPECT_EQ(r.message, "Number of MC runs should be a whole number of at least 1");
            // The expected value_text is the answer with only its trailing blanks removed, so "
            // 0      " is shown as "   0".
            std::string shown = c.answer;
            while (!shown.empty() && shown.back() == ' ') shown.pop_back();
            EXPECT_EQ(r.value_text, shown);  // trailing blanks of the dialog's text cut
        }
    }
}

// classify_number_text tells whether a field's text is one number; `whole` additionally requires
// an integer that fits int32.
TEST(RunChecks, FieldTextsAreOneNumberEach) {
    // A Fortran d exponent is accepted; nan, inf, commas and a sign before an exponent without e
    // are not. 1e-400 underflows to a number, while 3.5e38 and -1e400 lie beyond the float range
    // and are too large. As whole numbers, "40.0" and "1e3" are refused, and 2147483648 is one
    // past the int32 maximum.
    const struct { const char* text; bool whole; NumberText is; } cases[] = {
        {"100", false, NumberText::NUMBER}, {"  -2.5  ", false, NumberText::NUMBER},
        {"\t1.5E-3", false, NumberText::NUMBER}, {"1.5d+3", false, NumberText::NUMBER},
        {".5", false, NumberText::NUMBER}, {"5.", false, NumberText::NUMBER}, {"+7", false, NumberText::NUMBER},
        {"1e-400", false, NumberText::NUMBER},  // reads as 0
        {"", false, NumberText::EMPTY}, {"   ", false, NumberText::EMPTY}, {"\t", true, NumberText::EMPTY},
        {"abc", false, NumberText::NOT_A_NUMBER}, {"4y5", false, NumberText::NOT_A_NUMBER},
        {"4x0", true, NumberText::NOT_A_NUMBER}, {"1e", false, NumberText::NOT_A_NUMBER},
        {"1.5+3", false, NumberText::NOT_A_NUMBER}, {"1 2", false, NumberText::NOT_A_NUMBER},
        {"1,5", false, NumberText::NOT_A_NUMBER}, {".", false, NumberText::NOT_A_NUMBER},
        {"-", false, NumberText::NOT_A_NUMBER}, {"nan", false, NumberText::NOT_A_NUMBER},
        {"inf", false, NumberText::NOT_A_NUMBER}, {"40.0", true, NumberText::NOT_A_NUMBER},
        {"1e3", true, NumberText::NOT_A_NUMBER}, {" 40 ", true, NumberText::NUMBER},
        {"-2147483648", true, NumberText::NUMBER}, {"2147483648", true, NumberText::TOO_LARGE},
        {"3.4e38", false, NumberText::NUMBER}, {"3.5e38", false, NumberText::TOO_LARGE},
        {"-1e400", false, NumberText::TOO_LARGE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_number_text(c.text, c.whole), c.is) << '"' << c.text << '"' << (c.whole ? " whole" : "");
}

// Text problems come before value checks: a field whose text is not a number is refused first and
// named by its label, even when another field's value would also be refused.
TEST(RunChecks, TextOfAFieldComesFirstAndNamesItsLabel) {
    FormValues f = default_form(6);
    // The text slots are indexed by FormField cast to size_t.
    f.text[static_cast<std::size_t>(FormField::THIRD_3)] = "0.3x";
    f.text[static_cast<std::size_t>(FormField::XMAX)] = " 100 ";
    // The message below quotes " 100 " trimmed from the field's text, while this value of -1 is
    // what is refused.
    f.XMAX = -1.0f;  // a number that would be refused too comes later
    ProjectParameters p = project_of(6);
    RunCheck r = check_form(f, p);
    ASSERT_FALSE(r.passed);
    EXPECT_EQ(r.message, "Hurst holds \"0.3x\", which is not one number: type a single number, such as 100, 2.5 or "
                         "1.5E-3.");
    EXPECT_EQ(r.console_text, " Wrong Hurst value");
    EXPECT_EQ(r.value_text, "0.3x");
    f.text[static_cast<std::size_t>(FormField::THIRD_3)] = "0.3";
    r = check_form(f, p);
    ASSERT_FALSE(r.passed);
    EXPECT_EQ(r.message, "Xmax is 100: the length of the domain along x must be greater than 0.");
}

// check_run_count checks the count against the output options chosen: a realization count of 1 is
// refused when the options ask for a variance or covariance file.
TEST(RunCount, TheGeneratorsRuleOnTheCount) {
    // A new project asks for the variance file (options 1 0 1 1).
    const struct { std::int32_t nmc; std::array<std::int32_t, 4> options; const char* message; } cases[] = {
        {1, {1, 0, 1, 1}, "Number of MC runs is 1: the sample variance needs at least 2 realizations (the output "
                          "options ask for its file)."},
        {2, {1, 0, 1, 1}, nullptr},
        {1, {1, 1, 0, 1}, "Number of MC runs is 1: the sample covariance needs at least 2 realizations (the output "
                          "options ask for its file)."},
        {1, {1, 0, 0, 1}, nullptr},
    };
    for (const auto& c : cases) {
        ProjectParameters p = project_of(1);
        // check_form fills p first, so check_run_count sees a complete project.
        ASSERT_TRUE(check_form(default_form(1), p).passed);
        p.NMC = c.nmc;
        p.OUTPUT_OPTIONS = c.options;
        const RunCheck r = check_run_count(p);
        EXPECT_EQ(r.passed, c.message == nullptr) << c.nmc;
        if (c.message) {
            EXPECT_EQ(r.message, c.message);
            // value_text holds the count as decimal text.
            EXPECT_EQ(r.value_text, std::to_string(c.nmc));
        }
    }
    // The generator's bound, whatever it is today: its requirement, in the
    // words of the count.
    ProjectParameters p = project_of(1);
    ASSERT_TRUE(check_form(default_form(1), p).passed);
    // MAX_REALIZATIONS itself passes, and one more must be refused.
    p.NMC = static_cast<std::int32_t>(MAX_REALIZATIONS);
    EXPECT_TRUE(check_run_count(p).passed);
    p.NMC = static_cast<std::int32_t>(MAX_REALIZATIONS + 1);
    // A one-cell grid with only the count set, so that input_problems gives its own wording for
    // NMC.
    InputParameters in;
    in.NX = in.NY = in.NZ = 1;
    in.NMC = p.NMC;
    std::string requirement;
    // If several NMC problems are listed, the last one's requirement is kept.
    for (const InputProblem& problem : input_problems(in))
        if (problem.parameter == "NMC") requirement = problem.requirement;
    ASSERT_FALSE(requirement.empty());
    const RunCheck r = check_run_count(p);
    EXPECT_FALSE(r.passed);
    // The count check wraps the generator's requirement as "Number of MC runs is N: requirement.".
    EXPECT_EQ(r.message, "Number of MC runs is " + std::to_string(p.NMC) + ": " + requirement + ".");
}

// Values that come from the project and not from a field, such as NB_MEAS, are still checked, and
// the message points the user to the project file.
TEST(RunChecks, ValuesNoFieldSetsAreSentBackToTheProjectFile) {
    // A reopened project's own values: the number of measurements and the
    // output options, which no field edits.
    ProjectParameters p = project_of(1);
    // A count below 0 is refused here, as the expected message says it must be 0 or more.
    p.NB_MEAS = -1;
    RunCheck r = check_form(default_form(1), p);
    ASSERT_FALSE(r.passed);
    EXPECT_EQ(r.message, "The project holds a value the generator cannot run, which no field of the form sets; "
                         "correct it in the project file:\nNB_MEAS is -1; the number of measurements must be 0 or "
                         "more");
    EXPECT_EQ(r.console_text, " Wrong NB_MEAS value in the project file");
    // The refusal leaves the project's value as it was, so check_form does not clamp it.
    EXPECT_EQ(p.NB_MEAS, -1);
}
