// Writes Variograms.pdf: what each covariance model of "New project" is, what
// its parameters mean, and a plot of its variogram drawn by the front end's
// plotting kit with the front end's own theoretical variogram.
//
//   variograms_document OUTPUT.pdf
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/comp_cova.h"
#include "frontend/kit/plot.h"

// fontconfig keeps a cache that Qt's font lookup allocates and never frees;
// the leak checker of the sanitizer build is told to leave that library alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using vostik::VariogramModel;

// One curve of a plot: its legend text and the model that COMP_COVA evaluates for it.
struct Curve {
    std::string label;  // legend line, at most 16 characters
    VariogramModel model;
};

// One model's page of the PDF: heading and HTML text, then a plot whose x axis runs from 0 to
// max_distance, with one curve per entry of curves.
struct ModelPage {
    QString heading;
    QString text;  // HTML: formula and parameters
    std::string plot_title;
    float max_distance;
    std::vector<Curve> curves;
};

// Only COV_TYPE, both sills (set equal) and a1 are filled in; every other field keeps the default
// of VariogramModel. In pages() type 1 is exponential, 3 spherical, 4 Gaussian, 5 Matern, 6 and 7
// the two TPV models.
VariogramModel model_of(int cov_type, float sill, float a1) {
    VariogramModel m;
    m.COV_TYPE = cov_type;
    m.SILL_1 = m.SILL_2 = sill;
    m.a1 = a1;
    return m;
}

// A Matern model with sill 1 and the scale given as a1.
VariogramModel matern(float scale, float shape) {
    VariogramModel m = model_of(5, 1.0f, scale);
    m.MATERN_SHAPE = shape;
    return m;
}

// A TPV model with coefficient 1 in the sill's place and a1 set to the upper cut-off.
VariogramModel tpv(int cov_type, float lower, float upper, float hurst) {
    VariogramModel m = model_of(cov_type, 1.0f, upper);
    m.LOWER_CUT = lower;
    m.UPPER_CUT = upper;
    m.HURST = hurst;
    return m;
}

// Curves take these colours by index modulo 4, so a fifth curve would be red again.
const char* const COLOURS[] = {"RED", "BLUE", "GREEN", "MAGENTA"};

// Draws the variogram plot of `page` into a PNG file of the working
// directory and returns its name ("" when the kit could not write it).
std::string draw_plot(const ModelPage& page) {
    // 200 distances from 0 to max_distance inclusive, a step of max_distance / 199: for 40, about
    // 0.201.
    constexpr int POINTS = 200;
    std::vector<float> d(POINTS);
    for (int k = 0; k < POINTS; ++k) d[k] = page.max_distance * static_cast<float>(k) / (POINTS - 1);
    std::vector<std::vector<float>> gamma;
    float top = 0.0f;
    for (const Curve& c : page.curves) {
        std::vector<float> v, cova;
        // COMP_COVA fills the variogram v and covariance cova at each distance; only v is plotted.
        vostik::COMP_COVA(c.model, d, v, cova);
        v[0] = 0.0f;  // no nugget in these plots: the variogram starts at 0
        // top is the largest variogram value over all curves of the page; the y axis runs to 1.1
        // times it, so a sill of 1 gives an axis up to about 1.1.
        for (float g : v) top = std::max(top, g);
        gamma.push_back(v);
    }
    kit::metafl("PNG");
    kit::scrmod("REVERS");
    kit::disini();
    kit::erase();
    kit::hwfont();
    kit::height(60);
    kit::titlin(page.plot_title, 3);
    kit::hname(60);
    kit::name("Distance h", "X");
    kit::name("Variogram", "Y");
    float xa, xe, xor_, xstp, ya, ye, yor, ystp;
    int xd, yd;
    // gaxpar chooses from the data range the axis ends, origin, step and label digits, which are
    // passed on to labdig and graf.
    kit::gaxpar(0.0f, page.max_distance, "EXTEND", "X", xa, xe, xor_, xstp, xd);
    kit::gaxpar(0.0f, 1.1f * top, "EXTEND", "Y", ya, ye, yor, ystp, yd);
    kit::labdig(xd, "X");
    kit::labdig(yd, "Y");
    kit::graf(xa, xe, xor_, xstp, ya, ye, yor, ystp);
    kit::title();
    kit::incmrk(0);
    // Curves are drawn in the order of page.curves, which is also the order of their legend lines
    // below.
    for (std::size_t i = 0; i < page.curves.size(); ++i) {
        kit::color(COLOURS[i % 4]);
        kit::curve(d.data(), gamma[i].data(), POINTS);
    }
    kit::color("FORE");
    std::string buffer;
    // The legend holds one line per curve, each 16 characters wide, matching the limit on
    // Curve::label.
    kit::legini(buffer, static_cast<int>(page.curves.size()), 16);
    for (std::size_t i = 0; i < page.curves.size(); ++i)
        kit::leglin(buffer, page.curves[i].label, static_cast<int>(i) + 1);
    kit::legend(buffer, 6);
    kit::endgrf();
    // The file name is returned only when disfin reports success; main treats an empty name as a
    // failed plot.
    return kit::disfin() ? kit::plot_file() : std::string();
}

// The introduction, placed before every model page: the meaning of the variogram and of the
// parameters shared by all models.
const QString COMMON = QStringLiteral(
    "<h1>Covariance models</h1>"
    "<p>The generator draws stationary Gaussian random fields. Their covariance C(h) between two points "
    "depends only on the separation of the points through the distance h, and follows the model chosen "
    "in the list of <b>New project</b>. The variogram plotted by the front end (VarioG) is "
    "&gamma;(h) = C(0) &minus; C(h); with a nugget c<sub>0</sub> it jumps from 0 to c<sub>0</sub> just "
    "past h = 0.</p>"
    "<h2>Parameters of every model</h2>"
    "<table width=\"100%\" cellspacing=0 cellpadding=4 border=1>"
    "<tr><td width=\"32%\"><b>Sill</b> &sigma;<sup>2</sup> (&quot;Cov(eps)&quot; for Matern)</td><td>the variance of the "
    "correlated part of the field: the level the variogram reaches at large distances.</td></tr>"
    "<tr><td><b>Nugget</b> c<sub>0</sub></td><td>the variance of an uncorrelated part (measurement error, "
    "variation below the cell size); the total variance is sill plus nugget. The front end writes at "
    "least 0.001.</td></tr>"
    "<tr><td><b>Correlation lengths</b> a<sub>1</sub>, a<sub>2</sub>, a<sub>3</sub></td><td>the lengths "
    "along the three principal axes of the anisotropy. The distance h is measured in an ellipsoid of "
    "semi-axes a<sub>1</sub>, a<sub>2</sub>, a<sub>3</sub> stretched to a sphere of radius "
    "a<sub>1</sub>, and the models use r = h / a<sub>1</sub>. Equal lengths give an isotropic "
    "field.</td></tr>"
    "<tr><td><b>Anis. angles</b> (Azimuth, Dip, 3rd)</td><td>in degrees, they turn the principal axes: the "
    "<b>azimuth</b> counts clockwise from +y towards +x (0 puts a<sub>1</sub> along +y, 90 along +x); a "
    "positive <b>dip</b> tilts the first axis towards +z; the <b>third angle</b> turns the other two axes "
    "about the first.</td></tr>"
    "</table>"
    "<p>The plots below show the variograms without nugget (c<sub>0</sub> = 0) and with a sill of 1 "
    "(a coefficient A of 1 for the TPV models), drawn from the front end's own theoretical variogram.</p>");

// Six pages in this order. Each page draws three curves that differ in one parameter only: a1 = 5,
// 10, 20 for the first three models, the shape at scale 10 for Matern, and the Hurst exponent with
// cut-offs 1 and 50 for the TPV models.
std::vector<ModelPage> pages() {
    std::vector<ModelPage> p;
    p.push_back({QStringLiteral("Exponential"),
                 QStringLiteral("<p>C(h) = &sigma;<sup>2</sup> exp(&minus;r), r = h / a<sub>1</sub>.</p>"
                                "<p>The variogram rises at once from the origin (a rough field) and reaches 95 % of "
                                "the sill at h = 3 a<sub>1</sub>; the correlation at h = a<sub>1</sub> is "
                                "e<sup>&minus;1</sup> = 0.37.</p>"),
                 "Exponential variogram", 40.0f,
                 {{"a1 = 5", model_of(1, 1.0f, 5.0f)},
                  {"a1 = 10", model_of(1, 1.0f, 10.0f)},
                  {"a1 = 20", model_of(1, 1.0f, 20.0f)}}});
    p.push_back({QStringLiteral("Spherical"),
                 QStringLiteral("<p>C(h) = &sigma;<sup>2</sup> (1 &minus; 1.5 r + 0.5 r<sup>3</sup>) for r &lt; 1, "
                                "and 0 for r &ge; 1, r = h / a<sub>1</sub>.</p>"
                                "<p>a<sub>1</sub> is the range: points farther apart are uncorrelated and the "
                                "variogram stays at the sill from there on.</p>"),
                 "Spherical variogram", 40.0f,
                 {{"a1 = 5", model_of(3, 1.0f, 5.0f)},
                  {"a1 = 10", model_of(3, 1.0f, 10.0f)},
                  {"a1 = 20", model_of(3, 1.0f, 20.0f)}}});
    p.push_back({QStringLiteral("Gaussian"),
                 QStringLiteral("<p>C(h) = &sigma;<sup>2</sup> exp(&minus;r<sup>2</sup>), r = h / a<sub>1</sub>.</p>"
                                "<p>The variogram starts flat (a smooth field) and reaches 95 % of the sill at "
                                "h = 1.73 a<sub>1</sub>.</p>"),
                 "Gaussian variogram", 40.0f,
                 {{"a1 = 5", model_of(4, 1.0f, 5.0f)},
                  {"a1 = 10", model_of(4, 1.0f, 10.0f)},
                  {"a1 = 20", model_of(4, 1.0f, 20.0f)}}});
    p.push_back({QStringLiteral("Matern"),
                 QStringLiteral("<p>C(h) = &sigma;<sup>2</sup> r<sup>&nu;</sup> K<sub>&nu;</sub>(r) / "
                                "(&Gamma;(&nu;) 2<sup>&nu;&minus;1</sup>), r = h / &lambda;,</p>"
                                "<p>with K<sub>&nu;</sub> the modified Bessel function of the second kind and "
                                "&Gamma; the gamma function. The form asks for &quot;Int. scale and Shape "
                                "para.&quot;: the scale &lambda; (written as the three correlation lengths, so "
                                "that the lengths' ratios are 1) and the <b>shape</b> &nu; &gt; 0, the "
                                "smoothness of the field. &nu; = 0.5 is the exponential model; a larger &nu; "
                                "gives a smoother field, and the Gaussian model is the limit of a very large "
                                "&nu;. The sill is called &quot;Cov(eps)&quot; in this form.</p>"),
                 "Matern variogram", 60.0f,
                 {{"shape 0.5", matern(10.0f, 0.5f)},
                  {"shape 1.5", matern(10.0f, 1.5f)},
                  {"shape 3", matern(10.0f, 3.0f)}}});
    // The shared TPV text is appended only to the TPV exponential page; the TPV Gaussian page
    // refers back to it as "above".
    const QString tpv_common = QStringLiteral(
        "<p>A truncated power variogram (TPV) is the power variogram A h<sup>2H</sup> of a field with "
        "structures at every scale, kept only between a <b>lower cut-off</b> length &#8467; and an "
        "<b>upper cut-off</b> length L: structures smaller than &#8467; or larger than L are left out, which "
        "gives the field a finite variance &sigma;<sup>2</sup> = A (L<sup>2H</sup> &minus; "
        "&#8467;<sup>2H</sup>) / (2H). Between the cut-offs the variogram grows like A h<sup>2H</sup>; beyond "
        "L it levels off at &sigma;<sup>2</sup>. <b>H</b> is the <b>Hurst exponent</b>; the coefficient "
        "<b>A</b> is asked for as &quot;Param A&quot; in the place of the sill. The covariance is "
        "C(h) = C<sub>L</sub>(h) &minus; C<sub>&#8467;</sub>(h), the same function at the two cut-off lengths. "
        "The lower cut-off must not be smaller than the cell size and the upper one not larger than the "
        "domain.</p>");
    p.push_back({QStringLiteral("TPV exponential (TPV_exp)"),
                 QStringLiteral("<p>C<sub>L</sub>(h) = A L<sup>2H</sup> / (2H) [exp(&minus;x) &minus; "
                                "x<sup>2H</sup> &Gamma;(1 &minus; 2H, x)], x = h / L, with &Gamma;(a, x) the "
                                "upper incomplete gamma function; exponential modes, 0 &lt; H &lt; 0.5.</p>") +
                     tpv_common,
                 "Expo TPV variogram", 100.0f,
                 {{"H = 0.1", tpv(6, 1.0f, 50.0f, 0.1f)},
                  {"H = 0.25", tpv(6, 1.0f, 50.0f, 0.25f)},
                  {"H = 0.4", tpv(6, 1.0f, 50.0f, 0.4f)}}});
    p.push_back({QStringLiteral("TPV Gaussian (TPV_gauss)"),
                 QStringLiteral("<p>C<sub>L</sub>(h) = A L<sup>2H</sup> / (2H) [exp(&minus;x) &minus; "
                                "x<sup>H</sup> &Gamma;(1 &minus; H, x)], x = (&pi;/4) (h / L)<sup>2</sup>; "
                                "Gaussian modes, 0 &lt; H &lt; 1. The same cut-offs and coefficient as "
                                "above; the Gaussian modes make the variogram level off more "
                                "sharply at L.</p>"),
                 "Gauss. TPV variogram", 100.0f,
                 {{"H = 0.25", tpv(7, 1.0f, 50.0f, 0.25f)},
                  {"H = 0.5", tpv(7, 1.0f, 50.0f, 0.5f)},
                  {"H = 0.75", tpv(7, 1.0f, 50.0f, 0.75f)}}});
    return p;
}

// "a1 = 5, a1 = 10 and a1 = 20": the curves of a plot, for its caption.
QString curve_labels(const ModelPage& page) {
    QString text;
    for (std::size_t i = 0; i < page.curves.size(); ++i) {
        if (i > 0) text += i + 1 == page.curves.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += QString::fromStdString(page.curves[i].label);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count ends with status 2, every other failure with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: variograms_document OUTPUT.pdf\n");
        return 2;
    }
    // No window is opened: the document is drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The output path is made absolute against the starting directory before the working directory
    // moves into the scratch folder. Otherwise a relative name would land in the temporary folder
    // and be deleted with it.
    const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));

    // The kit writes its figure files into the working directory.
    QTemporaryDir scratch;
    // The kit's PNG files go into this folder, which QTemporaryDir deletes when main returns.
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "variograms_document: no scratch folder for the plots\n");
        return 1;
    }
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.0);
    // No "fi" or "ff" ligatures, so that a search in the PDF finds words
    // such as "cut-off" as they are typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    QString html = QStringLiteral("<html><body>") + COMMON;
    int n = 0;
    // n counts pages from 1 and gives both the heading number and the resource name plot1.png,
    // plot2.png and so on.
    for (const ModelPage& page : pages()) {
        const std::string png = draw_plot(page);
        // Any plot that cannot be drawn stops the program before a PDF is written.
        if (png.empty()) {
            std::fprintf(stderr, "variograms_document: the plot of %s could not be drawn\n",
                         page.heading.toLocal8Bit().constData());
            return 1;
        }
        const QString name = QStringLiteral("plot%1.png").arg(++n);
        // The PNG is scaled to 1000 pixels wide and registered under the name the img tag uses. It
        // is shown 500 wide, so the image has twice the resolution of its place on the page.
        doc.addResource(QTextDocument::ImageResource, QUrl(name),
                        QImage(QString::fromStdString(png)).scaledToWidth(1000, Qt::SmoothTransformation));
        // Each model on a page of its own, its plot below its text.
        html += QStringLiteral("<h2 style=\"page-break-before: always\">%1. %2</h2>").arg(n).arg(page.heading) +
                page.text + QStringLiteral("<p align=center><img src=\"%1\" width=500></p>").arg(name) +
                QStringLiteral("<p align=center><i>%1: %2.</i></p>")
                    .arg(QString::fromStdString(page.plot_title), curve_labels(page));
    }
    html += QStringLiteral("</body></html>");
    doc.setHtml(html);

    QPdfWriter writer(output);
    writer.setCreator(QStringLiteral("vostik variograms_document"));
    writer.setTitle(QStringLiteral("Covariance models"));
    // A4 portrait with 18 mm margins on every side.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                     QPageLayout::Millimeter));
    // print() lays the document out into pages, and page-break-before starts each model on a new
    // page.
    doc.print(&writer);
    // The working directory leaves the scratch folder before QTemporaryDir deletes that folder at
    // the end of main.
    QDir::setCurrent(QDir::rootPath());
    std::printf("variograms_document: wrote %s\n", output.toLocal8Bit().constData());
    return 0;
}
