// Pages drawn to PDF, PNG and TIFF, checked with poppler and PIL.
#include <fstream>
#include <iterator>

#include <QColor>
#include <QImage>

#include "frontend/kit/draw_surface.h"
#include "tests/frontend/plot/plot_test_support.h"

namespace {

using plot_test::figure_facts;
using plot_test::run;
using plot_test::ScratchDir;

class Render : public ScratchDir {};

// Fractions of the page: a row through the middle of the axis system and the
// inside of its frame (the page is 2970 x 2100 units, the axis system spans
// x 450..2450 and y 400..1800).
const QStringList kGradientRow{"0.524", "0.155", "0.82"};

void expect_gradient(const std::map<std::string, std::vector<std::string>>& facts) {
    ASSERT_EQ(facts.count("bands"), 1u);
    EXPECT_EQ(facts.at("bands")[0], "11");
    const std::vector<std::string>& hues = facts.at("hues");
    ASSERT_EQ(hues.size(), 11u);
    // Blue on the left (low values), red on the right (high values).
    EXPECT_NEAR(std::stod(hues.front()), 240.0, 2.0);
    EXPECT_NEAR(std::stod(hues.back()), 0.0, 2.0);
    for (std::size_t i = 1; i < hues.size(); ++i) {
        EXPECT_LT(std::stod(hues[i]), std::stod(hues[i - 1])) << "band " << i;
    }
}

TEST_F(Render, VariogramAndMapToPdf) {
    kit::scrmod("REVERS");
    ASSERT_TRUE(plot_test::draw_variogram_page("PDF"));
    ASSERT_EQ(kit::plot_file(), "dislin.pdf");
    ASSERT_TRUE(plot_test::draw_gradient_map("pdf"));
    ASSERT_EQ(kit::plot_file(), "dislin_1.pdf");

    auto info = run("pdfinfo", {"dislin.pdf"});
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           1"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Creator:         vostik"), std::string::npos) << info.out;

    auto text = run("pdftotext", {"-layout", "dislin.pdf", "-"});
    ASSERT_EQ(text.status, 0);
    for (const char* s : {"Exponential variogram", "Simulation 1", "Distance", "Gamma", "LEGEND",
                          "Theo. variog.", "Exp. variog.", "40", "0.2"}) {
        EXPECT_NE(text.out.find(s), std::string::npos) << s << " missing in:\n" << text.out;
    }
    auto maptext = run("pdftotext", {"dislin_1.pdf", "-"});
    for (const char* s : {"Exponential distribution", "Size", "9.5"}) {
        EXPECT_NE(maptext.out.find(s), std::string::npos) << s << " missing in:\n" << maptext.out;
    }

    // Compressed page streams.
    std::ifstream in("dislin.pdf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("/FlateDecode"), std::string::npos);

    // Rendered by poppler at 1485 pixels across: white page, red curve, blue
    // points; the map shows the 11 bands in order.
    ASSERT_EQ(run("pdftoppm", {"-png", "-singlefile", "-scale-to-x", "1485", "-scale-to-y", "1050",
                               "dislin.pdf", "vario"}).status, 0);
    auto vario = figure_facts("vario.png");
    EXPECT_EQ(vario["background"], (std::vector<std::string>{"255", "255", "255"}));
    EXPECT_GT(std::stoi(vario["red"].at(0)), 500);
    EXPECT_GT(std::stoi(vario["blue"].at(0)), 500);
    ASSERT_EQ(run("pdftoppm", {"-png", "-singlefile", "-scale-to-x", "1485", "-scale-to-y", "1050",
                               "dislin_1.pdf", "map"}).status, 0);
    expect_gradient(figure_facts("map.png", kGradientRow));
}

TEST_F(Render, VariogramAndMapToPngAndTiff) {
    kit::scrmod("REVERS");
    for (const char* device : {"PNG", "TIFF"}) {
        const std::string ext = std::string(device) == "PNG" ? "png" : "tif";
        const std::string format = std::string(device) == "PNG" ? "PNG" : "TIFF";
        ASSERT_TRUE(plot_test::draw_variogram_page(device));
        EXPECT_EQ(kit::plot_file(), "dislin." + ext);
        auto vario = figure_facts("dislin." + ext);
        EXPECT_EQ(vario["format"].at(0), format);
        EXPECT_EQ(vario["size"], (std::vector<std::string>{"1485", "1050"}));
        EXPECT_EQ(vario["dpi"], (std::vector<std::string>{"127", "127"}));  // A4 when printed
        EXPECT_EQ(vario["background"], (std::vector<std::string>{"255", "255", "255"}));
        EXPECT_GT(std::stoi(vario["red"].at(0)), 500);
        EXPECT_GT(std::stoi(vario["blue"].at(0)), 500);

        ASSERT_TRUE(plot_test::draw_gradient_map(device));
        EXPECT_EQ(kit::plot_file(), "dislin_1." + ext);
        auto map = figure_facts("dislin_1." + ext, kGradientRow);
        EXPECT_EQ(map["format"].at(0), format);
        expect_gradient(map);
    }
}

TEST_F(Render, ScreenPlotGoesToTheDrawWidget) {
    int shown_id = 0;
    QImage shown;
    kit::DrawSurface saved = kit::draw_surface();
    kit::draw_surface().size = [](int id) { return id == 7 ? QSize(891, 630) : QSize(); };
    kit::draw_surface().show = [&](int id, const QImage& image) {
        shown_id = id;
        shown = image;
    };

    // Without setxid there is nowhere to draw: a warning, nothing shown.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plot_test::draw_gradient_map("cons"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no draw widget"), std::string::npos) << err;
    EXPECT_EQ(shown_id, 0);

    kit::setxid(7, "widget");
    EXPECT_TRUE(plot_test::draw_gradient_map("CONS"));
    EXPECT_EQ(shown_id, 7);
    EXPECT_EQ(shown.size(), QSize(891, 630));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));  // normal mode: dark screen
    EXPECT_EQ(kit::plot_file(), "");
    EXPECT_TRUE(std::filesystem::is_empty("."));  // no file for a screen plot
    shown.save("screen.png");
    expect_gradient(figure_facts("screen.png", kGradientRow));

    kit::scrmod("REVERS");  // stays in force for later screen plots
    EXPECT_TRUE(plot_test::draw_variogram_page("CONS"));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white));

    kit::draw_surface() = saved;
}

}  // namespace
