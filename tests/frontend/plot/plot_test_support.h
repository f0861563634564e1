#pragma once
// Helpers of the plotting tests: a scratch working directory, outside tools
// run by argument vector, and the two kinds of page the front end draws.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/kit/plot.h"
#include "tests/support/test_dir.h"

namespace plot_test {

// Each test runs in an empty working directory of its own.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = vostik_test::test_dir("plot");
        std::filesystem::current_path(dir_);
        kit::scrmod("AUTO");
        kit::setxid(0, "NONE");
    }
    void TearDown() override {
        if (kit::getlev() != 0) kit::disfin();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_, old_;
};

struct RunResult {
    int status = -1;
    std::string out;
};

inline RunResult run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    RunResult r;
    if (!p.waitForFinished(60000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    return r;
}

// Runs check_figure.py on an image and returns its facts, key -> words.
inline std::map<std::string, std::vector<std::string>> figure_facts(const std::string& image,
                                                                    const QStringList& extra = {}) {
    QStringList args{QStringLiteral(VOSTIK_SOURCE_DIR "/tests/frontend/plot/check_figure.py"),
                     QString::fromStdString(image)};
    args += extra;
    RunResult r = run(QStringLiteral("/usr/bin/python3"), args);
    EXPECT_EQ(r.status, 0) << r.out;
    std::map<std::string, std::vector<std::string>> facts;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, w;
        words >> key;
        while (words >> w) facts[key].push_back(w);
    }
    return facts;
}

// A variogram-style page: a theoretical curve, experimental points, a legend
// and two title lines, as the front end draws it.
inline bool draw_variogram_page(const std::string& device) {
    std::vector<float> dth(100), vth(100);
    for (int k = 0; k < 100; ++k) {
        dth[k] = (k + 0.5f) * 0.4f;
        vth[k] = 1.0f - std::exp(-dth[k] / 10.0f);
    }
    const std::vector<float> dist{3.1f, 9.4f, 15.6f, 21.9f, 28.1f, 34.4f, 38.7f};
    const std::vector<float> v{0.27f, 0.61f, 0.78f, 0.90f, 0.93f, 0.98f, 1.02f};
    kit::metafl(device);
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    kit::titlin("Exponential variogram", 3);
    kit::titlin("Simulation  1", 2);
    kit::hname(60);
    kit::name("Distance", "X");
    kit::name("Gamma", "Y");
    float xa, xe, xor_, xstp, ya, ye, yor, ystp;
    int xd, yd;
    kit::gaxpar(0.0f, 40.0f, "EXTEND", "X", xa, xe, xor_, xstp, xd);
    kit::gaxpar(0.0f, 1.1f * 1.02f, "EXTEND", "Y", ya, ye, yor, ystp, yd);
    kit::labdig(xd, "X");
    kit::labdig(yd, "Y");
    kit::graf(xa, xe, xor_, xstp, ya, ye, yor, ystp);
    kit::title();
    kit::color("RED");
    kit::incmrk(0);
    kit::curve(dth.data(), vth.data(), 100);
    kit::color("BLUE");
    kit::incmrk(-1);
    kit::marker(6);
    kit::curve(dist.data(), v.data(), 7);
    kit::color("WHITE");
    std::string buffer;
    kit::legini(buffer, 2, 13);
    kit::legtit("LEGEND");
    kit::leglin(buffer, "Theo. variog.", 1);
    kit::leglin(buffer, "Exp. variog. ", 2);
    kit::legend(buffer, 6);
    kit::endgrf();
    return kit::disfin();
}

// A shaded map of z = x on an 11 x 4 grid (x 0..10) with levels 0.5, 1.5,
// ..., 9.5 (so 11 bands of colour from left to right) and its colour bar.
inline bool draw_gradient_map(const std::string& device) {
    const int nx = 11, ny = 4;
    std::vector<float> x(nx), y(ny), val(nx * ny), zlv(10);
    for (int i = 0; i < nx; ++i) x[i] = static_cast<float>(i);
    for (int j = 0; j < ny; ++j) y[j] = 2.0f * j;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) val[i + j * nx] = x[i];
    for (int k = 0; k < 10; ++k) zlv[k] = 0.5f + k;
    kit::metafl(device);
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    kit::titlin("Exponential distribution", 3);
    kit::hname(60);
    kit::name("Size", "X");
    kit::name("Size", "Y");
    float xa, xe, xor_, xstp, ya, ye, yor, ystp;
    int xd, yd;
    kit::gaxpar(0.0f, 10.0f, "EXTEND", "X", xa, xe, xor_, xstp, xd);
    kit::gaxpar(0.0f, 6.0f, "EXTEND", "Y", ya, ye, yor, ystp, yd);
    kit::labdig(xd, "X");
    kit::labdig(yd, "Y");
    kit::graf(xa, xe, xor_, xstp, ya, ye, yor, ystp);
    kit::title();
    kit::conshd(x.data(), nx, y.data(), ny, val.data(), zlv.data(), 10);
    const int bx = kit::nxposn(1.05f * 10.0f), by = kit::nyposn(0.0f);
    kit::winfnt("Arial Bold");
    kit::height(35);
    kit::zaxis(zlv[0], zlv[9], zlv[0], 1.0f, 800, "", 0, 0, bx, by);
    kit::endgrf();
    return kit::disfin();
}

}  // namespace plot_test
