// Forms built over earlier forms, seen as a user sees them: a snapshot of the
// window after each sequence of "New project"s, compared pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::ProgramRun;

namespace {

// Items of the model list of "New project".
constexpr int EXPONENTIAL = 1, MATERN = 4, TPV_EXP = 5;

std::string new_project(int item) {
    return "menu Project/New project\nanswer field\nanswer " + std::to_string(item) + "\n";
}

// The window after "New project" with each model of `models` in turn.
QImage window_after(const fs::path& dir, const std::string& name, const std::vector<int>& models) {
    std::string script;
    for (int m : models) script += new_project(m);
    script += "snapshot " + name + ".png\nclose\n";
    const ProgramRun r = vostik_test::run_scripted(vostik_test::GUI_PROGRAM, dir, script);
    EXPECT_EQ(r.status, 0) << r.err << r.log;
    return QImage(QString::fromStdString((dir / (name + ".png")).string()));
}

// Left of the drawing area (which starts at x = 460 of the form): the
// parameter form and its buttons, with the menu bar above them.
constexpr int FORM_AREA_WIDTH = 460;

// Number of pixels of the form area in which two snapshots differ.
int differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < FORM_AREA_WIDTH && x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

}  // namespace

TEST(GuiForms, AMaternFormLooksTheSameWhateverFormCameBefore) {
    const fs::path dir = vostik_test::test_dir("forms");
    const QImage after_matern = window_after(dir, "matern_matern", {MATERN, MATERN});
    const QImage after_exponential = window_after(dir, "exponential_matern", {EXPONENTIAL, MATERN});
    const QImage after_tpv = window_after(dir, "tpv_matern", {TPV_EXP, MATERN});
    const QImage after_two = window_after(dir, "exponential_tpv_matern", {EXPONENTIAL, TPV_EXP, MATERN});
    ASSERT_FALSE(after_matern.isNull());
    // Nothing of the earlier form shows: not its longer texts, not the third
    // field of its last parameter row, which the Matern form does not have.
    EXPECT_EQ(differing_pixels(after_exponential, after_matern), 0);
    EXPECT_EQ(differing_pixels(after_tpv, after_matern), 0);
    EXPECT_EQ(differing_pixels(after_two, after_matern), 0);
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

TEST(GuiForms, AnExponentialFormAfterAMaternFormShowsOnlyItself) {
    // The Matern form's lower rows sit 2 pixels higher than the others'.
    const fs::path dir = vostik_test::test_dir("forms");
    const QImage after_exponential = window_after(dir, "exponential_exponential", {EXPONENTIAL, EXPONENTIAL});
    const QImage after_matern = window_after(dir, "matern_exponential", {MATERN, EXPONENTIAL});
    ASSERT_FALSE(after_exponential.isNull());
    EXPECT_EQ(differing_pixels(after_matern, after_exponential), 0);
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}
