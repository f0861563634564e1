// Levels (a call at the wrong level warns and does nothing) and degenerate
// input (no crash, no endless loop, still a valid page).
#include <cmath>
#include <functional>
#include <limits>

#include "tests/frontend/plot/plot_test_support.h"

namespace {

using plot_test::figure_facts;
using plot_test::ScratchDir;

// Each test runs in an empty working directory of its own; TearDown calls disfin if a page is
// still open, so a failed ASSERT does not leave the kit at level 1 or 2 for the next test.
class Levels : public ScratchDir {};

// Pairs the routine name that the warning must carry with a closure that makes the call at the
// level being tested.
struct Call {
    const char* routine;
    std::function<void()> call;
};

// Returns everything the call wrote to stderr, using gtest's capture; f must not start a capture
// of its own, since captures do not nest.
std::string warning_of(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// Takes the kit from level 0 to 1 to 2 and, at each level, tries the calls that belong to another
// level; each must warn and leave getlev unchanged.
TEST_F(Levels, WrongLevelWarnsAndDoesNothing) {
    float x[2] = {0, 1}, y[2] = {0, 1};
    std::string buffer;
    const std::vector<Call> level0{
        {"erase", [] { kit::erase(); }},
        {"height", [] { kit::height(40); }},
        {"titlin", [] { kit::titlin("t", 1); }},
        {"graf", [] { kit::graf(0, 1, 0, 0.5f, 0, 1, 0, 0.5f); }},
        {"title", [] { kit::title(); }},
        {"curve", [&] { kit::curve(x, y, 2); }},
        {"endgrf", [] { kit::endgrf(); }},
        {"legini", [&] { kit::legini(buffer, 2, 13); }},
        {"zaxis", [] { kit::zaxis(0, 1, 0, 0.5f, 800, "", 0, 0, 100, 100); }},
        {"disfin", [] { EXPECT_FALSE(kit::disfin()); }},
    };
    for (const Call& c : level0) {
        const std::string err = warning_of(c.call);
        // The routine name is checked as well as the text, so a warning from another routine does
        // not make a case pass.
        EXPECT_NE(err.find(std::string("Warning in ") + c.routine), std::string::npos) << c.routine;
        EXPECT_NE(err.find("Incorrect level"), std::string::npos) << err;
        // If a refused call changed the level anyway, for instance erase opening a page, every
        // later case in this list would be testing level 1 instead of level 0.
        EXPECT_EQ(kit::getlev(), 0) << c.routine;
    }

    // The device set here is the one disfin writes to, which the last check of this test confirms.
    kit::metafl("PNG");
    kit::disini();
    ASSERT_EQ(kit::getlev(), 1);
    // Two kinds of call: setup calls that are only valid before disini, and calls that need graf's
    // axis system; at level 1, nxposn gives 0.
    const std::vector<Call> level1{
        {"metafl", [] { kit::metafl("PDF"); }},
        {"scrmod", [] { kit::scrmod("NORMAL"); }},
        {"setxid", [] { kit::setxid(3, "WIDGET"); }},
        {"disini", [] { kit::disini(); }},
        {"title", [] { kit::title(); }},
        {"curve", [&] { kit::curve(x, y, 2); }},
        {"endgrf", [] { kit::endgrf(); }},
        {"nxposn", [] { EXPECT_EQ(kit::nxposn(1.0f), 0); }},
        {"conshd", [&] { kit::conshd(x, 2, y, 2, x, y, 2); }},
    };
    for (const Call& c : level1) {
        const std::string err = warning_of(c.call);
        EXPECT_NE(err.find(std::string("Warning in ") + c.routine), std::string::npos) << c.routine;
        EXPECT_EQ(kit::getlev(), 1) << c.routine;
    }
    // graf is the only call here that raises the level to 2, and at level 2 graf, disini and
    // metafl are refused in turn.
    kit::graf(0, 1, 0, 0.5f, 0, 1, 0, 0.5f);
    ASSERT_EQ(kit::getlev(), 2);
    for (const Call& c : std::vector<Call>{{"graf", [] { kit::graf(0, 1, 0, 0.5f, 0, 1, 0, 0.5f); }},
                                           {"disini", [] { kit::disini(); }},
                                           {"metafl", [] { kit::metafl("TIFF"); }}}) {
        const std::string err = warning_of(c.call);
        EXPECT_NE(err.find(std::string("Warning in ") + c.routine), std::string::npos) << c.routine;
        EXPECT_EQ(kit::getlev(), 2) << c.routine;
    }
    // Unknown keywords and values are refused the same way.
    for (const Call& c : std::vector<Call>{{"color", [] { kit::color("PURPLISH"); }},
                                           {"titlin", [] { kit::titlin("x", 5); }},
                                           {"name", [] { kit::name("x", "Q"); }},
                                           {"legend", [&] { kit::legend(buffer, 6); }},
                                           {"height", [] { kit::height(0); }}}) {
        // Only the warning is checked, because these calls are made at a valid level and are
        // refused for their arguments.
        const std::string err = warning_of(c.call);
        EXPECT_NE(err.find(std::string("Warning in ") + c.routine), std::string::npos) << c.routine;
    }
    // endgrf returns to level 1, and disfin then closes the page and returns true.
    kit::endgrf();
    EXPECT_TRUE(kit::disfin());
    EXPECT_EQ(kit::plot_file(), "dislin.png");  // the device of disini, not the refused ones
}

// Warnings are expected here and are discarded; the test only requires that every call returns and
// that the file is still a PNG.
TEST_F(Levels, DegenerateInputGivesAValidPage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    kit::metafl("PNG");
    kit::disini();
    testing::internal::CaptureStderr();
    // Equal limits, not-a-number limits, a step of 0 and one of the wrong sign.
    kit::graf(3, 3, 3, 0, nan, 1, 0, 0);
    // graf must still reach level 2 with these limits, otherwise the endgrf and graf that follow
    // would be level errors.
    EXPECT_EQ(kit::getlev(), 2);
    kit::endgrf();
    // The y step of 1e-9 over 0..1 would give about a billion ticks if it were used as given, so
    // the loop must not take it as is.
    kit::graf(0, 10, 0, -2, 0, 1, 0, 1e-9f);
    EXPECT_EQ(kit::getlev(), 2);
    // Empty and one-point curves, a curve with holes, markers every point.
    float x[5] = {0, 2, nan, 6, 8}, y[5] = {0.1f, 0.5f, 0.2f, nan, 0.9f};
    kit::curve(x, y, 0);
    kit::curve(x, y, 1);
    // Marks every point, so the five-point curve draws both lines and markers across its NaN
    // holes.
    kit::incmrk(1);
    kit::curve(x, y, 5);
    // Grids one cell wide, a single cell, holes, equal levels (step 0).
    float gx[3] = {1, 5, 9}, gy[3] = {0.2f, 0.5f, 0.8f};
    float flat[9] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    float holes[9] = {1, nan, 3, 4, 5, 6, 7, 8, nan};
    float equal[4] = {2, 2, 2, 2};
    float lv[4] = {1, 4, 2, 7};  // unordered
    // These are grids of 1 x 3, 3 x 1, 1 x 1 and 0 x 3 nodes, a flat field, NaN nodes, four equal
    // levels and unordered levels.
    kit::conshd(gx, 1, gy, 3, flat, equal, 4);
    kit::conshd(gx, 3, gy, 1, holes, lv, 4);
    kit::conshd(gx, 1, gy, 1, flat, equal, 4);
    kit::conshd(gx, 3, gy, 3, holes, lv, 4);
    kit::conshd(gx, 3, gy, 3, flat, equal, 4);
    kit::conshd(gx, 0, gy, 3, flat, equal, 4);
    kit::zaxis(2, 2, 2, 0, 800, "", 0, 0, kit::nxposn(10.5f), kit::nyposn(0.0f));
    kit::zaxis(0, 1, 0, 1e-12f, 800, "Value", 1, 1, 600, 2000);
    kit::zaxis(0, 1, nan, 0.25f, 0, "", 0, 0, 0, 0);
    // NaN gives 0, the same value a refused call returns; a value of 1e30 far outside the axis
    // still maps to a nonzero position.
    EXPECT_EQ(kit::nxposn(nan), 0);
    EXPECT_NE(kit::nyposn(1e30f), 0);
    kit::endgrf();
    // This ends the capture before the ASSERT, because an early return would otherwise leave
    // stderr captured.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(kit::disfin());
    auto facts = figure_facts(kit::plot_file());
    EXPECT_EQ(facts["format"].at(0), "PNG");
}

}  // namespace

namespace {

// The legend store is the caller's buffer: legini sizes it, leglin fills a
// line (trailing blanks dropped, cut to the line length), bad lines refused.
TEST_F(Levels, LegendBufferHoldsTheLines) {
    kit::metafl("PNG");
    kit::disini();
    std::string buffer = "left over";
    kit::legini(buffer, 2, 13);
    // legini discards the old contents and sizes the buffer to 2 lines x 13 = 26 blanks.
    EXPECT_EQ(buffer, std::string(26, ' '));
    kit::leglin(buffer, "Exp. variog. ", 2);
    kit::leglin(buffer, "Theo. variog. and more", 1);
    EXPECT_EQ(buffer, "Theo. variog.Exp. variog. ");
    testing::internal::CaptureStderr();
    kit::leglin(buffer, "third", 3);
    std::string other(5, ' ');
    kit::leglin(other, "x", 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("legend line 3 is not 1 to 2"), std::string::npos) << err;
    EXPECT_NE(err.find("not set up by legini"), std::string::npos) << err;
    EXPECT_EQ(buffer, "Theo. variog.Exp. variog. ");
    EXPECT_TRUE(kit::disfin());
}

// A descending axis keeps its direction: larger values to the left.
TEST_F(Levels, DescendingAxisPositions) {
    kit::metafl("PNG");
    kit::disini();
    float a, b, first, step;
    int ndig;
    // gaxpar is given 100 then 0, and graf keeps that order, so the axis runs from 100 on the left
    // to 0 on the right.
    kit::gaxpar(100.0f, 0.0f, "EXTEND", "X", a, b, first, step, ndig);
    kit::graf(a, b, first, step, 0.0f, 1.0f, 0.0f, 0.25f);
    EXPECT_LT(kit::nxposn(100.0f), kit::nxposn(0.0f));
    EXPECT_GT(kit::nyposn(0.0f), kit::nyposn(1.0f));  // y grows upwards on the page
    // The mapping is linear, so 50 lands halfway between the two ends.
    EXPECT_EQ(kit::nxposn(50.0f), (kit::nxposn(100.0f) + kit::nxposn(0.0f)) / 2);
    kit::endgrf();
    EXPECT_TRUE(kit::disfin());
}

}  // namespace
