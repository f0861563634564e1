// The warning for realizations that hold Infinity or NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input_parameters.h"
#include "engine/outputs/non_finite_report.h"
#include "fileio/open_file_table.h"
#include "tests/support/test_dir.h"

using namespace vostik;

TEST(NonFiniteReport, CountsAndAnnouncesOnlyWhatIsNotFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty list counts 0; the largest and the smallest subnormal double are finite.
    EXPECT_EQ(count_non_finite({}), 0);
    EXPECT_EQ(count_non_finite({1.0, -2.5, 1e308, 4.9e-324}), 0);
    EXPECT_EQ(count_non_finite({inf, 1.0, -inf, nan}), 3);
    // A zero count gives an empty warning, whatever the total.
    EXPECT_EQ(non_finite_warning('G', 0, 10), "");
    EXPECT_EQ(non_finite_warning('Y', 3, 200),
              " Warning: 3 of the 200 values of the Y realizations are not finite (Infinity or "
              "NaN); they are written as they stand, and the statistics of their cells are not "
              "finite either.");

    vostik_test::TempDir dir;
    // With DEBUG_UNIT open, the warning also goes to Debug.info.
    fileio::OPEN_TEXT_FILE(DEBUG_UNIT, dir.file("Debug.info"));
    const std::vector<double> g = {1.0, 2.0, 3.0, 4.0};
    const std::vector<double> y = {1.0, inf, nan, 4.0};
    testing::internal::CaptureStdout();
    // Finite fields, and a Y field that is not looked at without Y: nothing.
    report_non_finite_realizations(g, y, false);
    report_non_finite_realizations(g, g, true);
    // Only this call warns: 2 of the 4 Y values are Infinity or NaN.
    report_non_finite_realizations(g, y, true);
    const std::string out = testing::internal::GetCapturedStdout();
    fileio::CLOSE_FILE(DEBUG_UNIT);
    EXPECT_EQ(out, non_finite_warning('Y', 2, 4) + "\n");
    // The screen line ends in LF, the Debug.info record in CR LF.
    EXPECT_EQ(vostik_test::read_file(dir.file("Debug.info")), non_finite_warning('Y', 2, 4) + "\r\n");
}
