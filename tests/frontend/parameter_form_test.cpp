// The parameter form built on a real window of the kit: the widgets of each
// model's form in order, with their texts, positions, colours and fonts, and
// FORM_IDS pointing at the value fields.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>

#include "frontend/kit/widget_classes.h"
#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

// fontconfig keeps a cache that Qt's font lookup allocates and never frees;
// the leak checker of the sanitizer build is told to leave that library alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

using namespace vostik;
namespace wd = kit::widget_detail;

namespace {

// One widget as the form made it.
struct Seen {
    // The kind as kind_name spells it, such as "text", "vert", "hori", "label", "box", "button" or
    // "quit".
    std::string kind;
    std::string text;
    // Position relative to the window's central widget; it stays 0,0 when the entry holds no
    // widget.
    int x = 0, y = 0;
    std::string colour;  // "black", "blue", "red" or "other"
    bool bold = false;
    int parent = 0;
};

// Only exact RGB matches are named, so a near-black shade reads as "other".
std::string colour_name(const QColor& c) {
    if (c == QColor(0, 0, 0)) return "black";
    if (c == QColor(0, 0, 255)) return "blue";
    if (c == QColor(255, 0, 0)) return "red";
    return "other";
}

// Widget ids start at 1, so id n sits at index n-1 of the registry, and .at throws for an id that
// was never handed out. Only QLineEdit widgets fill the text, so labels, boxes and buttons keep an
// empty text, and the tables below give "" for them.
Seen seen(int id) {
    const wd::WidgetEntry& e = wd::state().widgets.at(static_cast<std::size_t>(id) - 1);
    Seen s;
    s.kind = wd::kind_name(e.kind);
    s.parent = e.parent;
    if (auto* f = qobject_cast<QLineEdit*>(e.widget.data())) s.text = f->text().toStdString();
    if (e.widget) {
        // Mapping to the central widget makes widgets in different nested containers comparable on
        // one grid.
        const QPoint at = e.widget->mapTo(wd::state().window->centralWidget(), QPoint(0, 0));
        s.x = at.x();
        s.y = at.y();
        s.colour = colour_name(e.widget->palette().color(QPalette::WindowText));
        s.bold = e.widget->font().bold();
    }
    return s;
}

// Each test builds one window in its own process and tears it down at its end.
class ParameterForm : public ::testing::Test {
protected:
    // Resetting the window after each test stops widget ids and shared ids from carrying over into
    // the next test.
    void TearDown() override { wd::reset_window(); }
};

// Ids are handed out in sequence, so the tests take widget_count() + 1 as the id of the next
// widget made.
int widget_count() { return static_cast<int>(wd::state().widgets.size()); }

// The main window as MAIN__ makes it, without its menus.
void open_window() {
    // Size and pop-up options are set before wgini, and the font after it; the table below expects
    // the form's first heading to carry this bold font.
    kit::swgsiz(1200, 700);
    kit::swgpop("NOQUIT");
    kit::swgpop("NOHELP");
    MYDATA::WINDOW_IDS.MAIN_FORM = kit::wgini("FORM");
    kit::swgfnt(" Arial Bold", 16);
}

// The form reads its values from the shared state, so the defaults are copied there before any
// form is built.
void set_project(std::int32_t cov_type) {
    ProjectParameters p;
    new_project_defaults(p, cov_type);
    project_to_shared(p);
}

std::string field_text(int id) {
    auto* f = qobject_cast<QLineEdit*>(wd::state().widgets.at(static_cast<std::size_t>(id) - 1).widget.data());
    return f ? f->text().toStdString() : "<none>";
}

}  // namespace

TEST_F(ParameterForm, NewExponentialProjectWidgetByWidget) {
    open_window();
    set_project(1);
    // MESH_PANEL's first widget gets this id, and the table below is matched against ids counted
    // from it.
    const int first = widget_count() + 1;
    MESH_PANEL();
    int x = 140, y = 10, w = 80, h = 200;
    // PARAM takes the rectangle by reference and moves it. Here 140,10,80,200 becomes
    // 250,10,80,100, which is where the button column appears in the table.
    PARAM(x, y, w, h);
    EXPECT_EQ(x, 250); EXPECT_EQ(y, 10); EXPECT_EQ(w, 80); EXPECT_EQ(h, 100);

    // An x or y of -1 is left unchecked; it marks widgets stacked inside a container whose spacing
    // the test does not pin down.
    struct Want { const char* kind; const char* text; int x, y; const char* colour; bool bold; };
    const Want want[] = {
        {"vert", "", 10, 10, "black", true},
        {"text", " Mesh Par.", 10, 10, "black", true},  // the window's " Arial Bold"
        {"text", "Xmax", 10, -1, "black", false}, {"text", "Nx", 10, -1, "black", false},
        {"text", "Ymax", 10, -1, "black", false}, {"text", "Ny", 10, -1, "black", false},
        {"text", "Zmax", 10, -1, "black", false}, {"text", "Nz", 10, -1, "black", false},
        {"vert", "", 140, 10, "black", true},
        {"text", "  VALUES", 140, 10, "black", true},
        {"text", "  100.0000", 140, -1, "black", false}, {"text", "  40", 140, -1, "black", false},
        {"text", "   80.0000", 140, -1, "black", false}, {"text", "  40", 140, -1, "black", false},
        {"text", "    0.1000", 140, -1, "black", false}, {"text", "   1", 140, -1, "black", false},
        // Title row.
        {"vert", "", 10, 240, "black", false},
        {"label", "", 10, 240, "black", false},
        {"text", "Param. for Exponential Covariance", 10, -1, "blue", true},
        {"text", "Anis. angles (Azimuth, Dip, 3rd)", 10, -1, "black", true},
        // Angles.
        {"hori", "", 10, 325, "black", false},
        {"text", "    0.0000", 10, 325, "black", false}, {"text", "    0.0000", -1, 325, "black", false},
        {"text", "    0.0000", -1, 325, "black", false},
        // Second heading and values.
        {"vert", "", 10, 355, "black", false},
        {"text", "Sill and Nugget", 10, 355, "black", true},
        {"hori", "", 10, 385, "black", false},
        {"text", "    1.0000", 10, 385, "black", false}, {"text", "    0.0000", -1, 385, "black", false},
        // Third heading and values.
        {"vert", "", 10, 415, "black", false},
        {"text", "Corr. lengths (x,y,z)", 10, 415, "black", true},
        {"hori", "", 10, 445, "black", false},
        {"text", "    1.2000", 10, 445, "black", false}, {"text", "    1.2000", -1, 445, "black", false},
        {"text", "    1.2000", -1, 445, "black", false},
        // The Y field.
        {"vert", "", 10, 475, "black", false},
        {"box", "", 10, 475, "black", false},
        {"text", "Alpha value", 10, -1, "black", false},
        {"text", "    1.2500", 10, -1, "black", false},
        // Button column.
        {"vert", "", 250, 10, "black", false},
        {"label", "", 250, 10, "red", false},
        {"button", "", 250, -1, "red", false},
        {"button", "", 250, -1, "blue", false}, {"button", "", 250, -1, "blue", false},
        {"button", "", 250, -1, "blue", false},
        {"quit", "", 250, -1, "black", false},
    };
    // The table has 46 rows, and exactly that many new widgets are required, so the comparison by
    // index cannot drift.
    const int n = static_cast<int>(sizeof want / sizeof want[0]);
    ASSERT_EQ(widget_count() - first + 1, n);
    for (int i = 0; i < n; ++i) {
        const Seen s = seen(first + i);
        const Want& wt = want[i];
        SCOPED_TRACE("widget " + std::to_string(i) + " " + wt.kind + " \"" + wt.text + "\"");
        EXPECT_EQ(s.kind, wt.kind);
        // Text is compared only for fields, because seen leaves it empty for every other kind.
        if (s.kind == "text") { EXPECT_EQ(s.text, wt.text); }
        if (wt.x >= 0) { EXPECT_EQ(s.x, wt.x); }
        if (wt.y >= 0) { EXPECT_EQ(s.y, wt.y); }
        // Containers are skipped for colour and boldness; only their kind and position are
        // checked.
        if (s.kind != "vert" && s.kind != "hori") {
            EXPECT_EQ(s.colour, wt.colour);
            EXPECT_EQ(s.bold, wt.bold);
        }
    }
    // Every container is a child of the main form.
    for (int i = 0; i < n; ++i) {
        const Seen s = seen(first + i);
        if (s.kind == "vert" || s.kind == "hori") { EXPECT_EQ(s.parent, MYDATA::WINDOW_IDS.MAIN_FORM) << i; }
    }
    const auto& ids = MYDATA::FORM_IDS;
    EXPECT_EQ(field_text(ids.XMAX), "  100.0000");
    EXPECT_EQ(field_text(ids.NZ), "   1");
    EXPECT_EQ(field_text(ids.ANGLES[2]), "    0.0000");
    EXPECT_EQ(field_text(ids.SECOND[0]), "    1.0000");
    EXPECT_EQ(field_text(ids.THIRD[2]), "    1.2000");
    EXPECT_EQ(field_text(ids.ALPHA), "    1.2500");
    EXPECT_EQ(kit::gwgbox(ids.Y_BOX), 1);
    EXPECT_EQ(ids.Y_BOX_PRESET, 1);
    EXPECT_EQ(MYDATA::WINDOW_IDS.PANEL_PARENT, MYDATA::WINDOW_IDS.MAIN_FORM);
    // MESH_NAMES is the first widget, and MESH_VALUES is table row 8, the second column. The last
    // seven rows (column, label, four buttons, quit) make up the button column, so it starts at
    // first + 46 - 7.
    EXPECT_EQ(MYDATA::WINDOW_IDS.MESH_NAMES, first);
    EXPECT_EQ(MYDATA::WINDOW_IDS.MESH_VALUES, first + 8);
    EXPECT_EQ(MYDATA::WINDOW_IDS.BUTTON_COLUMN, first + n - 7);
}

TEST_F(ParameterForm, RowsTextsAndFieldsOfEveryModel) {
    open_window();
    struct Model {
        std::int32_t code;
        const char* title;
        const char* second;
        const char* third;
        // Each model's third-row values are listed in field order, and third_y is the y the fields
        // of that row must share.
        std::vector<std::string> values;  // the third row
        int third_y;
    };
    const Model models[] = {
        {3, "Param. for Spherical Covariance", "Sill and Nugget", "Corr. lengths (x,y,z)",
         {"    1.2000", "    1.2000", "    1.2000"}, 445},
        {4, "Param. for Gaussian Covariance", "Sill and Nugget", "Corr. lengths (x,y,z)",
         {"    1.2000", "    1.2000", "    1.2000"}, 445},
        {5, "Parameters for Matern Covariance", "Cov(eps) and Nugget", "Int. scale and Shape para.",
         {"    1.0000", "    0.6660"}, 443},
        {6, "Parameters for TPV Covariances", "Param A and Nugget", "Lower, upper cut, hurst (<1/2)",
         {"    5.0000", "   80.0000", "    0.3330"}, 445},
        {7, "Parameters for TPV Covariances", "Param A and Nugget", "Lower, upper cut, hurst (<1.0)",
         {"    5.0000", "   80.0000", "    0.3330"}, 445},
    };
    for (const Model& m : models) {
        SCOPED_TRACE("model " + std::to_string(m.code));
        set_project(m.code);
        MYGLOB::SILL = {2.0f, 3.0f};  // the form shows the first slot below 5, the second from 5
        // With Y_SCHEME set to 1, the Y box is expected to show its second entry further down.
        MYGLOB::Y_SCHEME = 1;
        const int first = widget_count() + 1;
        NEW_DATA();
        std::vector<std::string> texts;
        // Only the texts of fields are kept, in creation order. The indices used below follow the
        // first test's table: 14 is the title, 19 the second heading, 20 its first value and 22
        // the third heading.
        for (int id = first; id <= widget_count(); ++id) {
            const Seen s = seen(id);
            if (s.kind == "text") texts.push_back(s.text);
        }
        const std::vector<std::string> heads(texts.begin() + 14, texts.begin() + 17);
        EXPECT_EQ(heads, (std::vector<std::string>{m.title, "Anis. angles (Azimuth, Dip, 3rd)", "    0.0000"}));
        EXPECT_EQ(texts[19], m.second);
        EXPECT_EQ(texts[20], m.code < 5 ? "    2.0000" : "    3.0000");
        EXPECT_EQ(texts[22], m.third);
        for (std::size_t k = 0; k < m.values.size(); ++k) {
            EXPECT_EQ(field_text(MYDATA::FORM_IDS.THIRD[k]), m.values[k]);
            EXPECT_EQ(seen(MYDATA::FORM_IDS.THIRD[k]).y, m.third_y);
        }
        EXPECT_EQ(seen(MYDATA::FORM_IDS.SECOND[0]).y, 385);
        // The Y box sits one 30-pixel row below the third row. For example, 445 + 30 gives 475, as
        // in the first test.
        EXPECT_EQ(seen(MYDATA::FORM_IDS.Y_BOX).y, m.third_y + 30);
        EXPECT_EQ(kit::gwgbox(MYDATA::FORM_IDS.Y_BOX), 2);  // Sub-Gaussian
        // The third heading row is given 170 of width below model 5, 200 from 5
        // (the kit widens a row to the text it holds).
        const int heading_row = seen(MYDATA::FORM_IDS.THIRD[0]).parent - 2;
        // The heading's vertical container is two ids before the horizontal row that holds the
        // values, with the heading text between them. dynamic_cast gives null if that entry is not
        // a Container.
        auto* row = dynamic_cast<wd::Container*>(wd::state().widgets.at(static_cast<std::size_t>(heading_row) - 1).widget.data());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->given_size, QSize(m.code < 5 ? 170 : 200, 20));
        // The new form's fields are the ones FORM_IDS names.
        EXPECT_GE(MYDATA::FORM_IDS.XMAX, first);
        EXPECT_GE(MYDATA::FORM_IDS.ALPHA, first);
    }
}

TEST_F(ParameterForm, ValuesTooWideForTheFieldsAreShownInFull) {
    open_window();
    set_project(1);
    // Each float field normally holds 10 characters with four decimals. 250000 would not fit, so
    // the decimals go, and -123456.5 keeps one; NX widens from 4 characters to 5.
    MYGLOB::XMAX = 250000.0f;
    MYGLOB::NX = 12000;
    MYGLOB::a1 = -123456.5f;
    NEW_DATA();
    EXPECT_EQ(field_text(MYDATA::FORM_IDS.XMAX), "    250000");
    EXPECT_EQ(field_text(MYDATA::FORM_IDS.NX), "12000");
    EXPECT_EQ(field_text(MYDATA::FORM_IDS.THIRD[0]), " -123456.5");
    // The getters parse the widened texts back to the exact values set above.
    EXPECT_EQ(kit::gwgflt(MYDATA::FORM_IDS.XMAX), 250000.0f);
    EXPECT_EQ(kit::gwgint(MYDATA::FORM_IDS.NX), 12000);
    EXPECT_EQ(kit::gwgflt(MYDATA::FORM_IDS.THIRD[0]), -123456.5f);
}

TEST_F(ParameterForm, ANewFormHidesTheEarlierOneButKeepsItsIds) {
    open_window();
    // Visibility is judged relative to the central widget, so the test does not depend on the
    // window being shown on screen.
    QWidget* form = wd::state().window->centralWidget();
    set_project(1);
    const int first = widget_count() + 1;
    NEW_DATA();
    const int exponential_last = widget_count();
    const int stale_third = MYDATA::FORM_IDS.THIRD[2];
    set_project(5);
    NEW_DATA();
    // The Matern form makes two fields in its third row; the third id is the
    // earlier form's, still readable but neither shown nor reachable.
    EXPECT_EQ(MYDATA::FORM_IDS.THIRD[2], stale_third);
    // The stale field still holds the exponential default of 1.2.
    EXPECT_EQ(kit::gwgflt(stale_third), 1.2f);
    for (int id = first; id <= exponential_last; ++id) {
        const wd::WidgetEntry& e = wd::state().widgets.at(static_cast<std::size_t>(id) - 1);
        // Every widget of the exponential form must be hidden; this dereferences e.widget, so each
        // of those entries must hold a widget.
        EXPECT_FALSE(e.widget->isVisibleTo(form)) << "widget " << id << " of the earlier form";
    }
    for (int id = exponential_last + 1; id <= widget_count(); ++id) {
        const wd::WidgetEntry& e = wd::state().widgets.at(static_cast<std::size_t>(id) - 1);
        EXPECT_TRUE(e.widget->isVisibleTo(form)) << "widget " << id << " of the new form";
    }
    // The window's own containers (the drawing area among them) stay.
    for (int id = 1; id < first; ++id) {
        const wd::WidgetEntry& e = wd::state().widgets.at(static_cast<std::size_t>(id) - 1);
        // Ids below first belong to the window itself; entries without a widget, and the central
        // widget, are skipped.
        if (e.widget && e.widget != form) { EXPECT_TRUE(e.widget->isVisibleTo(form)) << "widget " << id; }
    }
}
