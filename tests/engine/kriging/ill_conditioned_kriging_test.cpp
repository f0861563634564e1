// vostik_engine end to end on ill-conditioned kriging systems: runs whose
// systems pass the pivot test but give nonsense (values up to 1e11 - 1e27,
// or Infinity and NaN, before the checks) give bounded, finite values, the
// count of the systems solved with the load and of the cells drawn without
// their neighbours; a valid run keeps every byte of its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/example_input.h"
#include "tests/support/run_program.h"
#include "tests/support/sha256.h"
#include "tests/support/test_dir.h"

namespace {

using vostik_test::read_file;
using vostik_test::TempDir;
using vostik_test::write_file;

const std::string EXAMPLE = vostik_test::EXAMPLE_DIR;

// The values of a G_Fields.out text file (after its two header lines).
std::vector<double> realization_values(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<double> values;
    for (int header = 0; header < 2 && std::getline(in, line); ++header) {
    }
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string r, cell, value;
        if (fields >> r >> cell >> value) values.push_back(std::strtod(value.c_str(), nullptr));
    }
    return values;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

vostik_test::ProgramResult run_in(const TempDir& dir, const std::string& input) {
    write_file(dir.file("inputdata.dat"), input);
    write_file(dir.file("logconductivity.dat"), read_file(EXAMPLE + "logconductivity.dat"));
    return vostik_test::run_program(VOSTIK_ENGINE_EXE, dir.path().string());
}

}  // namespace

// The example's input with two realizations and a model whose kriging
// systems are ill-conditioned. The systems are solved again with the load;
// their count follows the realizations on the console and in the run log,
// without a console line per cell. Only the cells whose systems fail even
// so (cells of 1e-5, whose neighbours lie at zero distance) print the
// singular line and are counted on a line of their own. Every G value is
// finite and within the reach of a field that follows its model (6 sqrt(C0)),
// or, where cells were drawn without their neighbours, of such a draw:
// 8 sqrt(C0) for the mean plus 6.4 sqrt(C0) for the draw.
TEST(IllConditionedKriging, RunsGiveFiniteBoundedValuesAndTheCount) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> changes;
        double bound;  // on |G|
        bool drawn_alone;  // cells drawn without their neighbours
        const char* before;  // what the run gave before the checks
    };
    const Case cases[] = {
        {"Gaussian, nugget 0, 30 x 30, range 10",
         {{1, "        30        30         1"},
          {4, "         4"},
          {5, "     1.000     0.000     0.500"},
          {6, "    10.000    10.000    10.000     0.100"}},
         6.0, false, "values up to 2.9e11"},
        // C0 = (20^0.5 - 4^0.5) / 0.5 = 4.94.
        {"TPV with Gaussian modes, nugget 0, cut-offs 4 and 20",
         {{4, "         7"}, {5, "     1.000     0.000     0.500"}, {6, "    20.000    20.000    20.000     4.000"}},
         6.0 * std::sqrt(4.94), false, "9 values Infinity or NaN"},
        // Unit offsets fall below the absolute zero-distance threshold.
        {"cells of 1e-5, ranges 4e-5, nugget 0.01",
         {{2, "   1.0E-05   1.0E-05   1.0E-05"},
          {6, "   4.0E-05   4.0E-05   4.0E-05     0.100"},
          {7, "     0.000     0.000     0.000"}},
         15.0, true, "values up to 5e22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (before: " + c.before + ")");
        TempDir dir;
        const auto r = run_in(dir, vostik_test::example_input_with(c.changes));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");

        const std::vector<double> g = realization_values(read_file(dir.file("G_Fields.out")));
        ASSERT_FALSE(g.empty());
        double largest = 0;
        for (const double v : g) {
            ASSERT_TRUE(std::isfinite(v));
            largest = std::max(largest, std::fabs(v));
        }
        EXPECT_LE(largest, c.bound);

        const std::vector<std::string> console = lines_of(r.out);
        const auto singular = std::count(console.begin(), console.end(), " kriging system is singular");
        std::vector<std::string> counted;
        for (const auto& l : console)
            if (l.find("had kriging systems") != std::string::npos) counted.push_back(l);
        ASSERT_EQ(counted.size(), c.drawn_alone ? 2u : 1u) << r.out;
        long long loaded = 0;
        ASSERT_EQ(std::sscanf(counted[0].c_str(),
                              " %lld cells of 2 realizations had kriging systems too ill-conditioned to "
                              "solve as they stand; each was solved with 1e-05 C0 added to its diagonal",
                              &loaded),
                  1)
            << counted[0];
        EXPECT_GT(loaded, 0);
        if (c.drawn_alone) {
            long long total = 0, fell_singular = 0, ill = 0;
            ASSERT_EQ(std::sscanf(counted[1].c_str(),
                                  " %lld cells of 2 realizations had kriging systems that could not be "
                                  "solved, even with a diagonal load (%lld singular, %lld ill-conditioned)",
                                  &total, &fell_singular, &ill),
                      3)
                << counted[1];
            EXPECT_EQ(total, singular);
            EXPECT_GT(ill, 0);
        } else {
            EXPECT_EQ(singular, 0);
        }
        EXPECT_EQ(r.out.find("Warning"), std::string::npos);
        const std::vector<std::string> log = lines_of(read_file(dir.file("Debug.info")));
        for (const std::string& line : counted) EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
    }
}

// The example as it ships: every output file as before the check, byte for
// byte (the run log without its time stamps and CPU time), and no new line.
TEST(IllConditionedKriging, ExampleKeepsEveryByte) {
    TempDir dir;
    const auto r = run_in(dir, read_file(EXAMPLE + "inputdata.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::pair<const char*, const char*> files[] = {
        {"G_Fields.out", "98c6bb66817592fe593058dc7abe5cf764232657a89d5e4d1a350cdcdf034604"},
        {"Y_Fields_alpha_1.50.out", "d08e376444766ebf151e4a297bddc9023e78c670a4456b7c0f99c0030b452060"},
        {"Mean_G.out", "834fffd5ce0dc5c0c13abf012f55e04b3baf1c886324a2209d07a3732bff02e1"},
        {"Var_G.out", "e79e7ca02a4b3c0b4bad0865fb1f209bb78747dc01c3d4c76e5e3a226395f69c"},
        {"Mean_Y_alpha_1.50.out", "bfb18538fd4a235306e9128b30b9410d572eafbe033579e2d8814274809e6bf6"},
        {"Var_Y_alpha_1.50.out", "4ee3848561ac74fa42f428de777ef421ec66b242c97108604383a86d60428795"},
        {"Grid.out", "39b86a535098af717b696a082be75b37f8367b35ad4225bfc2716eb98ff7f8b0"},
    };
    for (const auto& [name, sum] : files) EXPECT_EQ(vostik_test::sha256_hex(read_file(dir.file(name))), sum) << name;

    std::string log;
    std::istringstream in(read_file(dir.file("Debug.info")));
    for (std::string l; std::getline(in, l);) {
        if (l.find("Starting time") == std::string::npos && l.find("Elapsed Time") == std::string::npos &&
            l.find("Ending time") == std::string::npos)
            log += l + "\n";
    }
    EXPECT_EQ(vostik_test::sha256_hex(log), "7eb1fbc9eee84ae6a5f0099e77383ce7e3d652b14679740c8acc924563889bf1");
    EXPECT_EQ(r.out.find("singular"), std::string::npos);
    EXPECT_EQ(r.out.find("could not be solved"), std::string::npos);
}
