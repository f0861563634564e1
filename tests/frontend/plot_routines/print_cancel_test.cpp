// Cancel, the Escape key or the close box of Print's file-format dialog ends
// "Print": no figure file is written and nothing is reported as printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/frontend/g_fields_fixture.h"
#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::ProgramRun;

// Each dismissal must leave the next Print working. The script answers the second Print with PNG,
// so one run shows both the files that must be missing and the ones that must exist.
TEST(PrintCancel, FormatDialogCancelledWritesNoFile) {
    const fs::path harness = fs::path(VOSTIK_BINARY_DIR) / "tests" / "frontend" / "plot_routines" / "plot_harness";
    // Every way gets its own scratch directory and trace label, so a failure names the dismissal
    // and the files of one way never satisfy the next.
    for (const char* way : {"cancel esc", "cancel button", "cancel close"}) {
        SCOPED_TRACE(way);
        const fs::path dir = vostik_test::test_dir("print_cancel");
        vostik_test::write_g_fields(dir / "G_Fields.out", {vostik_test::normal_values(400, 7)});
        vostik_test::write_file(dir / "project.txt", "20 20 1 1.0 1.0 1.0 1 1 0 1 demo\n");
        const ProgramRun r = vostik_test::run_scripted(
            harness, dir, "press VarioG\npress Print\n" + std::string(way) + "\necho answered\npress Print\nanswer PNG\n"
                          "answer ok\nclose\n");
        ASSERT_EQ(r.status, 0) << r.err << r.log;
        // The echo line marks where the cancelled attempt ends in the log, so the text before it
        // holds only that attempt's dialog and reports.
        const std::string cancelled = r.log.substr(0, r.log.find("echo answered"));
        EXPECT_TRUE(contains(cancelled, "dialog list \"File format\" \"PDF|TIFF|PNG\" preset 1 -> cancel\n"))
            << r.log;
        EXPECT_FALSE(contains(cancelled, "Figure printed")) << r.log;
        // Only the print answered afterwards wrote its two pages.
        EXPECT_TRUE(contains(r.log, "dialog message \"Figure printed: dislin.png (map of realization 1) and "
                                    "dislin_1.png (variogram of realization 1).\" -> ok"))
            << r.log;
        EXPECT_TRUE(fs::exists(dir / "dislin.png"));
        EXPECT_TRUE(fs::exists(dir / "dislin_1.png"));
        // dislin.png and dislin_1.png come from the answered print; a dislin_2.png would show that
        // the cancelled attempt had also written pages.
        EXPECT_FALSE(fs::exists(dir / "dislin_2.png"));
        for (const char* other : {"dislin.pdf", "dislin.tif"}) EXPECT_FALSE(fs::exists(dir / other)) << other;
        // On failure the directory is kept for inspection.
        if (!testing::Test::HasFailure()) fs::remove_all(dir);
    }
}
