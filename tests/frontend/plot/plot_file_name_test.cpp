// Figure-file names: dislin.<ext>, then the first free numbered name, cut to
// 8 characters before the extension, never overwriting, up to 9999.
#include <fstream>

#include "tests/frontend/plot/plot_test_support.h"

namespace {

using plot_test::ScratchDir;

// The content does not matter: the file's existence alone marks the name as taken.
void touch(const std::string& name) { std::ofstream(name) << "x"; }

// The expected name of version n, written out independently of the kit.
std::string version_name(int n, const std::string& ext) {
    // The base is shortened as the number grows, so the base, underscore and number stay at 8
    // characters. For example, "dislin_1" and "disl_100" each have 8.
    const std::string number = std::to_string(n);
    const char* base = number.size() == 1 ? "dislin" : number.size() == 2 ? "disli"
                       : number.size() == 3 ? "disl" : "dis";
    return std::string(base) + "_" + number + "." + ext;
}

// Every test uses names relative to ".", so it relies on ScratchDir's working directory; dir_ is
// the path the last test returns to.
class FigureFileName : public ScratchDir {};

TEST_F(FigureFileName, EmptyDirectoryThenNumbered) {
    EXPECT_EQ(kit::next_figure_file(".", "pdf"), "dislin.pdf");
    touch("dislin.pdf");
    EXPECT_EQ(kit::next_figure_file(".", "pdf"), "dislin_1.pdf");
    EXPECT_EQ(kit::next_figure_file(".", "png"), "dislin.png");  // per extension
    touch("dislin_1.pdf");
    EXPECT_EQ(kit::next_figure_file(".", "pdf"), "dislin_2.pdf");
}

TEST_F(FigureFileName, GapIsFilledFirst) {
    for (const char* f : {"dislin.tif", "dislin_1.tif", "dislin_2.tif", "dislin_4.tif"}) touch(f);
    // The first missing number, 3, is chosen even though 4 exists; once 3 is taken, the search
    // skips past 4 to 5.
    EXPECT_EQ(kit::next_figure_file(".", "tif"), "dislin_3.tif");
    touch("dislin_3.tif");
    EXPECT_EQ(kit::next_figure_file(".", "tif"), "dislin_5.tif");
}

TEST_F(FigureFileName, EightCharacterCutAndTooManyVersions) {
    touch("dislin.png");
    const std::vector<std::pair<int, std::string>> checks{
        {1, "dislin_1.png"}, {9, "dislin_9.png"},     {10, "disli_10.png"}, {99, "disli_99.png"},
        {100, "disl_100.png"}, {999, "disl_999.png"}, {1000, "dis_1000.png"}, {9999, "dis_9999.png"}};
    std::size_t next_check = 0;
    // All 9999 numbered names are created, but next_figure_file is only asked at the listed
    // boundary numbers.
    for (int n = 1; n <= 9999; ++n) {
        const std::string name = version_name(n, "png");
        // 8 characters for the name plus 4 for ".png".
        ASSERT_LE(name.size(), 8u + 4u);
        // The checks are sorted by number, so a single index walks through them as n rises.
        if (next_check < checks.size() && checks[next_check].first == n) {
            EXPECT_EQ(name, checks[next_check].second);
            EXPECT_EQ(kit::next_figure_file(".", "png"), name) << "version " << n;
            ++next_check;
        }
        touch(name);
    }
    EXPECT_EQ(kit::next_figure_file(".", "png"), std::nullopt);

    // A page past the last version is reported and writes nothing.
    const auto before = std::distance(std::filesystem::directory_iterator("."),
                                      std::filesystem::directory_iterator());
    testing::internal::CaptureStderr();
    const bool written = plot_test::draw_variogram_page("PNG");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("Too many file versions"), std::string::npos) << err;
    // The failed page leaves getlev at 0 and no current plot file.
    EXPECT_EQ(kit::getlev(), 0);
    EXPECT_EQ(kit::plot_file(), "");
    const auto after = std::distance(std::filesystem::directory_iterator("."),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(before, after);
}

TEST_F(FigureFileName, PagesTakeSuccessiveNamesAndNeverOverwrite) {
    // The first page takes the free dislin.pdf, and the second must skip the existing dislin_1.pdf
    // and take dislin_2.pdf.
    std::ofstream("dislin_1.pdf") << "kept";
    EXPECT_TRUE(plot_test::draw_variogram_page("PDF"));
    EXPECT_EQ(kit::plot_file(), "dislin.pdf");
    EXPECT_TRUE(plot_test::draw_gradient_map("PDF"));
    EXPECT_EQ(kit::plot_file(), "dislin_2.pdf");
    std::ifstream kept("dislin_1.pdf");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "kept");
}

TEST_F(FigureFileName, FileThatCannotBeCreatedIsReported) {
    // The working directory vanishes under the program.
    std::filesystem::create_directory("gone");
    // The process stays inside a directory that no longer exists, so creating any file there
    // fails.
    std::filesystem::current_path("gone");
    std::filesystem::remove(dir_ / "gone");
    testing::internal::CaptureStderr();
    const bool written = plot_test::draw_gradient_map("TIFF");
    const std::string err = testing::internal::GetCapturedStderr();
    // The working directory is restored before the expectations, so a failure does not leave later
    // tests in a deleted directory.
    std::filesystem::current_path(dir_);
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("cannot create the file dislin.tif"), std::string::npos) << err;
    EXPECT_EQ(kit::getlev(), 0);
}

}  // namespace
