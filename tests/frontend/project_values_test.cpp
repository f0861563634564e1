// New projects, project names and the texts of the form's value fields.
#include <gtest/gtest.h>

#include "frontend/project.h"

using namespace vostik;

// Items 1 to 6 of the model list skip code 2, which has no item.
TEST(NewProject, ModelListItemsGiveTheirCodes) {
    const std::int32_t expected[] = {1, 3, 4, 5, 6, 7};
    for (int item = 1; item <= 6; ++item) EXPECT_EQ(MODEL_CODE_OF_ITEM(item), expected[item - 1]);
}

// Fields set before the call show which ones survive. DX and seed keep their values, while NB_MEAS
// and OUTPUT_OPTIONS are reset along with the grid, sill, cut and Matern defaults, and COV_TYPE
// takes the chosen code.
TEST(NewProject, DefaultsKeepCellSizesAndSeed) {
    ProjectParameters p;
    p.DX = 7.0f; p.seed = 1234; p.NB_MEAS = 5; p.OUTPUT_OPTIONS = {3, 3, 3, 3};
    new_project_defaults(p, 6);
    EXPECT_EQ(p.COV_TYPE, 6);
    EXPECT_EQ(p.DX, 7.0f);
    EXPECT_EQ(p.seed, 1234);
    EXPECT_EQ(p.NB_MEAS, 0);
    EXPECT_EQ(p.OUTPUT_OPTIONS, (std::array<std::int32_t, 4>{1, 0, 1, 1}));
    EXPECT_EQ(p.NX, 40); EXPECT_EQ(p.NY, 40); EXPECT_EQ(p.NZ, 1);
    EXPECT_EQ(p.XMAX, 100.0f); EXPECT_EQ(p.YMAX, 80.0f); EXPECT_EQ(p.ZMAX, 0.1f);
    EXPECT_EQ(p.SILL, 1.0f); EXPECT_EQ(p.SILL_2, 1.0f); EXPECT_EQ(p.NUGGET, 0.0f);
    EXPECT_EQ(p.a1, 1.2f); EXPECT_EQ(p.MATERN_SCALE, 1.0f); EXPECT_EQ(p.MATERN_SHAPE, 0.666f);
    EXPECT_EQ(p.LOWER_CUT, 5.0f); EXPECT_EQ(p.UPPER_CUT, 80.0f); EXPECT_EQ(p.HURST, 0.333f);
    EXPECT_EQ(p.Y_SCHEME, 0); EXPECT_EQ(p.alpha, 1.25f); EXPECT_EQ(p.NMC, 1);
}

// The answer is cut at the first blank and to 30 bytes, without splitting a UTF-8 character. A
// slash, or a name of just . or .., is refused with a message, while ... passes.
TEST(ProjectName, FromTheNameDialog) {
    const struct { std::string answer; bool accepted; std::string name; } cases[] = {
        {"aquifer", true, "aquifer"},
        {"two words", true, "two"},                    // cut at the first blank
        {"", true, ""},                                // the empty name: ".proj"
        {" lead", true, ""},
        {"abcdefghijklmnopqrstuvwxyz0123", true, "abcdefghijklmnopqrstuvwxyz0123"},  // all 30 kept
        {"abcdefghijklmnopqrstuvwxyz0123456", true, "abcdefghijklmnopqrstuvwxyz0123"},
        {"results.final", true, "results.final"},
        {"a/b", false, ""}, {"/etc/passwd", false, ""}, {"..", false, ""}, {".", false, ""},
        {"../up", false, ""}, {".. x", false, ""},
        {"...", true, "..."},
        {"my proj \xC3\xBC \xC3\xA9", true, "my"},
        {std::string(2000, 'x'), true, std::string(30, 'x')},
        {std::string(28, 'a') + "\xC3\xBC", true, std::string(28, 'a') + "\xC3\xBC"},  // 30 bytes
        {std::string(29, 'a') + "\xC3\xBC", true, std::string(29, 'a')},  // never half a character
        {std::string(28, 'a') + "\xE2\x82\xAC", true, std::string(28, 'a')},
    };
    // The message is empty exactly when the name is accepted, so every refusal says why.
    for (const auto& c : cases) {
        const ProjectNameResult r = project_name_from_answer(c.answer);
        EXPECT_EQ(r.accepted, c.accepted) << c.answer;
        EXPECT_EQ(r.name, c.name) << c.answer;
        EXPECT_EQ(r.message.empty(), c.accepted) << c.answer;
    }
    // The file name is the name plus .proj, so the empty name gives a bare .proj.
    EXPECT_EQ(project_file_name(""), ".proj");
    EXPECT_EQ(project_file_name("aquifer"), "aquifer.proj");
}

// The name is the chosen file's stem, whatever its extension, after trailing blanks are cut. A
// stem over 50 characters, a file name with no point, a bare directory or a stem of .. is refused.
TEST(ProjectName, FromTheChosenPath) {
    const struct { std::string path; bool accepted; std::string name; bool silent; } cases[] = {
        {"/home/u/work/aquifer.proj", true, "aquifer", false},
        {"/data/results.final.proj", true, "results.final", false},  // inner point kept
        {"aquifer.proj", true, "aquifer", false},
        {"/x/aquifer.txt", true, "aquifer", false},                  // read as aquifer.proj
        {"/x/my project.proj   ", true, "my project", false},        // dialog padding cut
        {"/x/.proj", true, "", false},
        {"/dir.v2/noext", false, "", false},                         // no point in the file name
        {"/x/", false, "", false},
        {"", false, "", true},                                       // cancelled: nothing to say
        {"/x/" + std::string(51, 'n') + ".proj", false, "", false},
        {"/x/" + std::string(50, 'n') + ".proj", true, std::string(50, 'n'), false},
        {"/x/...proj", false, "", false},
    };
    for (const auto& c : cases) {
        const ProjectNameResult r = project_name_from_path(c.path);
        EXPECT_EQ(r.accepted, c.accepted) << c.path;
        EXPECT_EQ(r.name, c.name) << c.path;
        // An empty path is a cancelled dialog: it is refused without a message, unlike the other
        // refusals.
        EXPECT_EQ(r.message.empty(), c.accepted || c.silent) << c.path;
    }
}

// Values get 10 columns with 4 decimals; the float nearest 99999.99 is 99999.9921875, hence
// 99999.9922. When that text would need more than 10 columns, the shortest text that reads back to
// the same float is right-aligned in 10 columns, or overflows them as the largest float does.
TEST(FormText, FixedWidthWhenTheValueFits) {
    const struct { float v; const char* text; } reals[] = {
        {100.0f, "  100.0000"}, {0.1f, "    0.1000"}, {0.0f, "    0.0000"}, {1.25f, "    1.2500"},
        {99999.99f, "99999.9922"}, {-9999.9f, "-9999.9004"},
        // Too wide for 10 columns with 4 decimals: the shortest exact text.
        {100000.0f, "    100000"}, {123456.7f, "  123456.7"}, {-12345.5f, "  -12345.5"},
        {1e20f, "     1e+20"}, {3.4028235e38f, "3.4028235e+38"},
    };
    for (const auto& c : reals) EXPECT_EQ(form_real_text(c.v), c.text) << c.v;
    // Counts take 4 columns and grow past them rather than being cut, as 10000 and -1000 show.
    EXPECT_EQ(form_count_text(40), "  40");
    EXPECT_EQ(form_count_text(1), "   1");
    EXPECT_EQ(form_count_text(9999), "9999");
    EXPECT_EQ(form_count_text(10000), "10000");
    EXPECT_EQ(form_count_text(-1000), "-1000");
    EXPECT_EQ(form_count_text(-999), "-999");
}

TEST(ProjectSummary, ReopenedAndRunForms) {
    ProjectParameters p;
    new_project_defaults(p, 5);
    // Only the texts are compared here; the numbers carried beside them are checked from run
    // onward.
    auto texts = [](const std::vector<ConsoleLine>& lines) {
        std::vector<std::string> t;
        for (const auto& l : lines) t.push_back(l.text);
        return t;
    };
    EXPECT_EQ(texts(PROJECT_SUMMARY(p, false)),
              (std::vector<std::string>{"Dimension:", "Nb cells :", "", ".. Covariance model: Matern ",
                                        "Anisotropy angles  :", "Cov_dist and nugget:",
                                        "Matern parameters  :", ""}));
    // With the sub-Gaussian scheme on the run form, the Matern line reads parameter in the
    // singular, and a distribution line follows whose number is alpha, 1.25.
    p.Y_SCHEME = 1;
    EXPECT_EQ(texts(PROJECT_SUMMARY(p, true)),
              (std::vector<std::string>{"Dimension:", "Nb cells :", "", ".. Covariance model: Matern ",
                                        "Anisotropy angles  :", "Cov_dist and nugget:",
                                        "Matern parameter   :", "", "Sub Gaussian distribution:", ""}));
    const auto run = PROJECT_SUMMARY(p, true);
    EXPECT_EQ(run[1].counts, (std::vector<std::int32_t>{40, 40, 1}));
    EXPECT_EQ(run[6].reals, (std::vector<float>{1.0f, 0.666f}));
    EXPECT_EQ(run[8].reals, (std::vector<float>{1.25f}));
    p.Y_SCHEME = 0;
    EXPECT_EQ(PROJECT_SUMMARY(p, true).size(), 9u);  // no alpha line
    const struct { std::int32_t code; const char* model; const char* params; } models[] = {
        {1, ".. Covariance model: Exponential ", "Correlation lengths:"},
        {3, ".. Covariance model: Spherical ", "Correlation lengths:"},
        {4, ".. Covariance model: Gaussian ", "Correlation lengths:"},
        {6, ".. Covariance model: TPV exponential ", "TPV parameters     :"},
        {7, ".. Covariance model: TPV gaussian ", "TPV parameters     :"},
    };
    for (const auto& m : models) {
        p.COV_TYPE = m.code;
        const auto l = PROJECT_SUMMARY(p, false);
        EXPECT_EQ(l[3].text, m.model);
        EXPECT_EQ(l[6].text, m.params);
    }
    // Without the model line every later line moves up one, so the anisotropy line sits at 3 and
    // the parameter line, which falls back to correlation lengths, at 5.
    p.COV_TYPE = 2;  // no model line
    const auto l = PROJECT_SUMMARY(p, false);
    EXPECT_EQ(l.size(), 7u);
    EXPECT_EQ(l[3].text, "Anisotropy angles  :");
    EXPECT_EQ(l[5].text, "Correlation lengths:");
}
