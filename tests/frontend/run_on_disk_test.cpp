// The project against the input of the run on disk: which differences count,
// how they read, and what is said when that input is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/run_on_disk.h"
#include "tests/frontend/g_fields_fixture.h"

using namespace vostik;

namespace {

// The input of a new project of `cov_type` as the run button writes it
// (cell sizes 2.5, 2, 0.1; 3 realizations).
InputParameters input_of(std::int32_t cov_type) {
    ProjectParameters p;
    new_project_defaults(p, cov_type);
    p.DX = 2.5f; p.DY = 2.0f; p.DZ = 0.1f;
    p.NMC = 3;
    return run_input_of(p);
}

}  // namespace

TEST(RunOnDisk, DifferencesThatShapeTheRealizations) {
    struct Case {
        const char* what;
        std::int32_t cov_type;
        void (*change)(InputParameters& on_disk);
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the same", 1, [](InputParameters&) {}, {}},
        {"another seed and other output options", 1,
         [](InputParameters& d) { d.seed = 4711; d.OUTPUT_OPTIONS = {2, 2, 2, 2}; }, {}},
        {"the same within 3 decimals", 1, [](InputParameters& d) { d.SILL = 1.0004; }, {}},
        {"grid and sill", 1, [](InputParameters& d) { d.NX = 30; d.DX = 10.0 / 3.0; d.SILL = 22.0; },
         {"Nx: 30 in inputdata.dat, 40 in project demo", "cell size along x: 3.333 in inputdata.dat, 2.500 in project demo",
          "Sill: 22.000 in inputdata.dat, 1.000 in project demo"}},
        {"model, lengths, angle and count", 3,
         [](InputParameters& d) { d.COV_TYPE = 1; d.a2 = 4.0; d.theta_1 = 30.0; d.NMC = 5; d.NB_MEAS = 2; },
         {"number of measurements: 2 in inputdata.dat, 0 in project demo",
          "covariance model: 1 (Exponential) in inputdata.dat, 3 (Spherical) in project demo",
          "Corr. length y: 4.000 in inputdata.dat, 1.200 in project demo", "Azimuth: 30.000 in inputdata.dat, 0.000 in project demo",
          "Number of MC runs: 5 in inputdata.dat, 3 in project demo"}},
        // The Matern scale is written as a1, a2 and a3: one line.
        {"Matern scale and shape", 5, [](InputParameters& d) { d.a1 = d.a2 = d.a3 = 2.0; d.SHAPE_PARAM = 1.5; },
         {"Shape para.: 1.500 in inputdata.dat, 0.666 in project demo", "Int. scale: 2.000 in inputdata.dat, 1.000 in project demo"}},
        // The TPV cut-off lengths and 2H; a1_lower counts for the TPV models only.
        {"TPV cuts and Hurst", 6, [](InputParameters& d) { d.SHAPE_PARAM = 0.5; d.a1_lower = 6.0; },
         {"Hurst (written as 2H): 0.500 in inputdata.dat, 0.666 in project demo",
          "Lower cut: 6.000 in inputdata.dat, 5.000 in project demo"}},
        {"lower cut of an exponential project", 1, [](InputParameters& d) { d.a1_lower = 6.0; }, {}},
        // alpha counts with a Y field only.
        {"alpha without a Y field", 1, [](InputParameters& d) { d.alpha = 1.5; }, {}},
        {"a Y field", 1, [](InputParameters& d) { d.Y_SCHEME = 1; d.alpha = 1.5; },
         {"Gaussian | Sub-Gaussian: Sub-Gaussian in inputdata.dat, Gaussian in project demo",
          "Alpha value: 1.500 in inputdata.dat, 1.250 in project demo"}},
    };
    for (const Case& c : cases) {
        const InputParameters project = input_of(c.cov_type);
        InputParameters on_disk = project;
        c.change(on_disk);
        EXPECT_EQ(run_differences(project, on_disk, ProjectInView{"demo", {}, {}}), c.lines) << c.what;
    }
}

TEST(RunOnDiskMessage, NamesTheProjectAndWhatTheFormShowsWhereItDiffers) {
    // The form shows 50 for Nx, the project's 40 for Ny, and a nugget of 0,
    // written as 0.001 as the project's; no field sets the cell sizes.
    const InputParameters project = input_of(1);
    InputParameters on_disk = project;
    on_disk.NX = 30; on_disk.NY = 30; on_disk.NUGGET = 0.5; on_disk.DX = 10.0 / 3.0;
    ProjectInView view{"", {}, {}};
    view.form_value = [](const std::string& name) -> std::optional<std::string> {
        if (name == "NX") return "50";
        if (name == "NY") return "40";
        if (name == "NUGGET") return "0.001";
        return std::nullopt;
    };
    EXPECT_EQ(run_differences(project, on_disk, view),
              (std::vector<std::string>{
                  "Nx: 30 in inputdata.dat, 40 in the project with the empty name (the form shows 50)",
                  "Ny: 30 in inputdata.dat, 40 in the project with the empty name",
                  "cell size along x: 3.333 in inputdata.dat, 2.500 in the project with the empty name",
                  "Nugget: 0.500 in inputdata.dat, 0.001 in the project with the empty name"}));
}

TEST(RunOnDisk, WhatIsSaidWithoutTheInputOfTheRun) {
    const auto dir = vostik_test::test_dir("run_on_disk");
    ProjectParameters p;
    new_project_defaults(p, 1);
    p.DX = 2.5f; p.DY = 2.0f; p.DZ = 0.1f;
    ProjectInView view{"demo", {}, {}};
    // No realizations: nothing to say, the readers say it.
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir), "");
    vostik_test::write_g_fields(dir / "G_Fields.out", {{1.0}});
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir),
              "The realizations on disk were generated for other parameters; run the generator for this project.\n"
              "inputdata.dat, the input of the run whose realizations G_Fields.out holds, is missing from the "
              "working directory, so which parameters they were generated for is unknown.");
    // The project's own input: nothing to say.
    std::string text;
    for (const std::string& line : input_file_lines(as_run(p), 12345)) text += line + "\r\n";
    vostik_test::write_file(dir / "inputdata.dat", text);
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir), "");
    p.NUGGET = 0.0f;  // written as 0.001, as the run writes it
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir), "");
    p.a1 = 12.0f;
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir),
              "The realizations on disk were generated for other parameters; run the generator for this project.\n"
              "G_Fields.out holds the run of inputdata.dat, which differs from project demo as it was last run, "
              "created or opened (the values the plots use; the form may show others) in:\n"
              "  Corr. length x: 1.200 in inputdata.dat, 12.000 in project demo");
    // The same values, but not the seed of this session's run of the project:
    // another run has replaced it.
    p.a1 = 1.2f;
    view.run_seed = 12345;
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir), "");
    view.run_seed = 777;
    EXPECT_EQ(run_on_disk_mismatch(p, view, dir),
              "The realizations on disk are not those of this session's last run of project demo: inputdata.dat "
              "holds the seed 12345, that run had the seed 777, so the generator has run again in this folder "
              "since. Run the generator for this project.");
    std::filesystem::remove_all(dir);
}
