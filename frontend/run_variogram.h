#pragma once
// The work behind the "VarioG" and "Next Vario" buttons, without a widget:
// read realization r of G_Fields.out, take its statistics, compute the
// experimental variogram and the model's theoretical one, and write the two
// variogram files. COVARIANCE adds the console lines, the progress bar, the
// messages and the plot around it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/comp_cova.h"
#include "frontend/experimental_variogram.h"
#include "frontend/variogram_statistics.h"

namespace vostik {

struct VariogramGrid {
    std::int32_t NX = 0, NY = 0, NZ = 0;
    float DX = 0.0f, DY = 0.0f, DZ = 0.0f;
};

struct VariogramRun {
    VariogramStatistics statistics;
    ExperimentalVariogramResult experimental;
    std::vector<float> D_TH, V_TH, COVA;  // the 100 points of the theoretical curve
    std::filesystem::path exp_file, theo_file;
    std::string write_error;  // why a variogram file could not be written; empty when both were
};

// Reads realization `r` of G_Fields.out in `dir`, computes both variograms
// and writes `file_name` + ".Exp_Vg" and + ".Theo_Vg" in `dir` (an empty name
// gives ".Exp_Vg" and ".Theo_Vg"). Throws GFieldsError when the realization
// cannot be read and std::invalid_argument for a grid without lag classes,
// before anything is written. A file that cannot be written is reported in
// `write_error` (the results are complete all the same).
//
// `on_read`, when given, is called once the realization is read and its
// statistics taken, before the pairs are summed; `progress` as for
// EXPERIMENTAL_VARIOGRAM.
VariogramRun run_variogram(const std::filesystem::path& dir, const VariogramGrid& grid,
                            const VariogramModel& model, std::int32_t r,
                            const std::string& file_name,
                            const std::function<void(const VariogramStatistics&)>& on_read = {},
                            const std::function<void(double)>& progress = {});

// The same without the files (`exp_file`, `theo_file` and `write_error` stay
// empty): the variograms of a realization for a figure.
VariogramRun compute_variogram(const std::filesystem::path& dir, const VariogramGrid& grid,
                               const VariogramModel& model, std::int32_t r,
                               const std::function<void(const VariogramStatistics&)>& on_read = {},
                               const std::function<void(double)>& progress = {});

}  // namespace vostik
