// The warning for realizations that hold Infinity or NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input_parameters.h"
#include "engine/outputs/non_finite_report.h"
#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

using namespace vostik;

// count_non_finite counts only infinities and NaN; the largest finite double and the smallest
// subnormal, 4.9e-324, do not count, and a zero count yields an empty warning.
TEST(NonFiniteReport, CountsAndAnnouncesOnlyWhatIsNotFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(count_non_finite({}), 0);
    EXPECT_EQ(count_non_finite({1.0, -2.5, 1e308, 4.9e-324}), 0);
    EXPECT_EQ(count_non_finite({inf, 1.0, -inf, nan}), 3);
    EXPECT_EQ(non_finite_warning('G', 0, 10), "");
    EXPECT_EQ(non_finite_warning('Y', 3, 200),
              " Warning: 3 of the 200 values of the Y realizations are not finite (Infinity or "
              "NaN); they are written as they stand, and the statistics of their cells are not "
              "finite either.");

    vostik_test::TempDir dir;
    // With DEBUG_UNIT open, one report goes to standard output ending in "\n" and to Debug.info
    // ending in "\r\n", as the last two checks expect.
    fileio::OPEN_TEXT_FILE(DEBUG_UNIT, dir.file("Debug.info"));
    const std::vector<double> g = {1.0, 2.0, 3.0, 4.0};
    const std::vector<double> y = {1.0, inf, nan, 4.0};
    testing::internal::CaptureStdout();
    // Finite fields, and a Y field that is not looked at without Y: nothing.
    EXPECT_FALSE(report_non_finite_realizations(g, y, false).any());
    // Y is examined only when the third argument is true, and finite data reports nothing, so of
    // the three calls only the last prints.
    EXPECT_FALSE(report_non_finite_realizations(g, g, true).any());
    // Both the infinity and the NaN in y count: 2 of the Y_total of 4 values.
    const NonFiniteCounts counts = report_non_finite_realizations(g, y, true);
    EXPECT_EQ(counts.G, 0);
    EXPECT_EQ(counts.Y, 2);
    EXPECT_EQ(counts.Y_total, 4);
    const std::string out = testing::internal::GetCapturedStdout();
    fileio::CLOSE_FILE(DEBUG_UNIT);
    EXPECT_EQ(out, non_finite_warning('Y', 2, 4) + "\n");
    EXPECT_EQ(vostik_test::read_file(dir.file("Debug.info")), non_finite_warning('Y', 2, 4) + "\r\n");
}

// The message a run with such values ends with names the likely cause: one
// of three hints.
TEST(NonFiniteReport, StopMessageNamesTheLikelyCause) {
    const std::string nugget = "give the model a small nugget, for example 0.001 of the sill.";
    const std::string cells = "check the cell sizes against the correlation lengths";
    const std::string y = "the Y multiplier exp((2 - alpha) W) overflowed";
    const std::string* hints[] = {&nugget, &cells, &y};
    struct Case {
        const char* name;
        std::int32_t COV_TYPE;
        double NUGGET;
        NonFiniteCounts counts;
        std::string cause;  // a part of the message; empty: no message
        const std::string* hint;
    };
    // In these cases the G count decides first: Gaussian (4), Matern (5) and TPV with Gaussian
    // modes (7) without nugget get the nugget hint, other models or a nonzero nugget get the
    // cell-size hint, and only finite G with non-finite Y gets the Y multiplier hint; the Gaussian
    // case with 560 bad Y values still gets the nugget hint.
    const Case cases[] = {
        {"all finite", 4, 0.0, {0, 0, 100, 100}, "", nullptr},
        {"Gaussian without nugget", 4, 0.0, {553, 560, 50000, 50000},
         "the Gaussian model without nugget makes the kriging systems ill-conditioned; ", &nugget},
        {"Matern without nugget", 5, 0.0, {3, 0, 100, 0}, "the Matern model without nugget", &nugget},
        {"TPV with Gaussian modes without nugget", 7, 0.0, {3, 0, 100, 0},
         "the TPV with Gaussian modes model without nugget", &nugget},
        {"Gaussian with a nugget", 4, 0.001, {3, 0, 100, 0}, "ill-conditioned kriging systems", &cells},
        {"exponential without nugget", 1, 0.0, {3, 0, 100, 0}, "ill-conditioned kriging systems", &cells},
        {"TPV with exponential modes without nugget", 6, 0.0, {3, 0, 100, 0},
         "ill-conditioned kriging systems", &cells},
        {"Y values alone", 4, 0.0, {0, 7, 100, 100}, "on large G values", &y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputParameters p;
        p.COV_TYPE = c.COV_TYPE;
        p.NUGGET = c.NUGGET;
        const std::string m = non_finite_stop_message(p, c.counts);
        if (c.cause.empty()) {
            EXPECT_EQ(m, "");
            continue;
        }
        // rfind at position 0 is a prefix test: the message must begin with the sentence giving
        // both counts.
        EXPECT_EQ(m.rfind("The realizations hold values that are not finite (" +
                              std::to_string(c.counts.G) + " of G, " + std::to_string(c.counts.Y) +
                              " of Y); every file is written as it stands. Likely cause: ",
                          0),
                  0u)
            << m;
        EXPECT_NE(m.find(c.cause), std::string::npos) << m;
        // Exactly one hint, the expected one, may appear.
        for (const std::string* h : hints) EXPECT_EQ(m.find(*h) != std::string::npos, h == c.hint) << m;
    }
    // The test pins this status value at 2.
    EXPECT_EQ(NON_FINITE_STATUS, 2);
}
