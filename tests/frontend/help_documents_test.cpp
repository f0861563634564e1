// The help documents that the example ships and the Help menu opens: both
// land in the working folder with the example's files, and Variograms.pdf
// is rebuilt by its program with the same text; poppler reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/scripted_run.h"

namespace fs = std::filesystem;
using vostik_test::contains;
using vostik_test::ProgramRun;
using vostik_test::read_file;
using vostik_test::write_file;

namespace {

const fs::path EXAMPLE = fs::path(VOSTIK_SOURCE_DIR) / "examples" / "basic";
const fs::path DOCUMENT_PROGRAM =
    fs::path(VOSTIK_BINARY_DIR) / "frontend" / "variograms_document" / "variograms_document";

// Runs a poppler tool on `pdf`; its output lands in `dir`/`report`.
std::string poppler(const fs::path& dir, const std::string& tool, const fs::path& pdf, const std::string& report,
                    int& status) {
    std::vector<std::string> argv{"/usr/bin/" + tool, pdf.string()};
    if (tool == "pdftotext") argv.push_back("-");
    status = vostik_test::run_with_arguments(argv, dir, {}, dir / report, dir / (report + ".err"));
    return read_file(dir / report);
}

// What every reader of the document must find: the name of each model of
// the "New project" list and the parameters the form asks for.
void expect_document(const fs::path& dir, const fs::path& pdf) {
    int status = -1;
    const std::string info = poppler(dir, "pdfinfo", pdf, "info.txt", status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_TRUE(contains(info, "Title:           Covariance models")) << info;
    const std::string text = poppler(dir, "pdftotext", pdf, "text.txt", status);
    ASSERT_EQ(status, 0) << text;
    for (const char* model : {"Exponential", "Spherical", "Gaussian", "Matern", "TPV_exp", "TPV_gauss"})
        EXPECT_TRUE(contains(text, model)) << model << " missing in:\n" << text;
    for (const char* word : {"Sill", "Nugget", "Correlation lengths", "shape", "lower cut-off", "upper cut-off",
                             "Hurst exponent", "azimuth", "dip", "third angle", "Exponential variogram",
                             "Matern variogram", "Gauss. TPV variogram"})
        EXPECT_TRUE(contains(text, word)) << word << " missing in:\n" << text;
}

}  // namespace

TEST(HelpDocuments, TheExampleFolderHoldsBothDocumentsForTheHelpMenu) {
    const vostik_test::ScriptedFolder f("help");
    const fs::path& dir = f.dir;
    // As scripts/demo.sh makes the working folder: every file of the example.
    for (const auto& entry : fs::directory_iterator(EXAMPLE)) fs::copy_file(entry.path(), dir / entry.path().filename());
    // A stand-in for the desktop's opener that records the files it was given.
    f.stub("xdg-open", "printf '%s\\n' \"$@\" >> \"" + (dir / "opener.txt").string() + "\"\n");
    const ProgramRun r = f.run("menu Help/Input\nmenu Help/covariance\nclose\n");
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_FALSE(contains(r.log, "dialog")) << r.log;  // neither is missing
    const fs::path cwd = fs::canonical(dir);
    EXPECT_EQ(read_file(dir / "opener.txt"),
              (cwd / "Help_Input.txt").string() + "\n" + (cwd / "Variograms.pdf").string() + "\n");
    expect_document(dir, dir / "Variograms.pdf");
}

TEST(HelpDocuments, VariogramsPdfIsRebuiltByItsProgramWithTheShippedText) {
    if (!fs::exists(DOCUMENT_PROGRAM)) GTEST_SKIP() << "no " << DOCUMENT_PROGRAM;
    const fs::path dir = vostik_test::test_dir("help");
    const int status = vostik_test::run_with_arguments({DOCUMENT_PROGRAM.string(), "rebuilt.pdf"}, dir,
                                                 {{"QT_QPA_PLATFORM", "offscreen"}}, dir / "out.txt", dir / "err.txt");
    ASSERT_EQ(status, 0) << read_file(dir / "out.txt") << read_file(dir / "err.txt");
    expect_document(dir, dir / "rebuilt.pdf");
    // The shipped copy is what the program writes today.
    int s1 = -1, s2 = -1;
    const std::string rebuilt = poppler(dir, "pdftotext", dir / "rebuilt.pdf", "rebuilt.txt", s1);
    const std::string shipped = poppler(dir, "pdftotext", EXAMPLE / "Variograms.pdf", "shipped.txt", s2);
    EXPECT_EQ(rebuilt, shipped) << "examples/basic/Variograms.pdf is out of date: build the target variograms_pdf";
    // Nothing but the document is left in the working folder.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "rebuilt.pdf" || name.ends_with(".txt") || name.ends_with(".err")) << name;
    }
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}
