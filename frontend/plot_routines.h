#pragma once
// The routines of the variogram and map plots, the figure files and the VTK
// export. Every one is a callback (or called by one) on the front end's one
// thread, takes no argument and works on the shared state (MYGLOB, MYDATA).
//
//   "VarioG" (form)     PLOT_COVARIANCE: variogram of realization 1
//   "2D Map" (form)     MAP_PLOT: map of realization 1
//   "Paraview" (form)   RUN_PARA: K_Dis.vtk from realization 1
//   "Print" (plot)      PRINT_PROJ: figure files of the map and the variogram
//   "Next Vario" (plot) CHANGE_COVPLOT: variogram of the next realization
//   "Next Map" (plot)   CHANGE_PLOT: map of the next realization
//
// COVARIANCE computes the variogram of realization VARIO_COUNTER and writes
// the variogram files; PLOT2D draws the map or the variogram plot, as
// MAP_MODE and VARIO_MODE say, and adds the three plot buttons.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/run_variogram.h"

namespace vostik {

void PLOT_COVARIANCE();
void COVARIANCE();
void MAP_PLOT();
void CHANGE_PLOT();
void CHANGE_COVPLOT();
void PLOT2D();
void PRINT_PROJ();
void RUN_PARA();

// The grid and the model of the shared state, as the variogram computation
// takes them.
VariogramGrid shared_variogram_grid();
VariogramModel shared_variogram_model();

// The variogram of realization `r` of the shared grid, as `compute` computes
// it (run_variogram or compute_variogram). When it cannot be computed (the
// realization cannot be read, the grid has no lag classes, memory runs out)
// shows why with `not_done` ("No variogram computed.", ...) on a line of its
// own and gives nothing; "No variogram: ..." for a grid without lag classes
// already says "No variogram computed." and is not followed by it.
std::optional<VariogramRun> variogram_or_warning(std::int32_t r, const std::string& not_done,
                                                 const std::function<VariogramRun()>& compute);

// The experimental variogram's points as the plots take them: the mean pair
// distance and the semivariance of every lag class, in single precision.
void plotted_points(const ExperimentalVariogramResult& e, std::vector<float>& DIST, std::vector<float>& V);

// Title line 3 of the screen plots and of the printed variogram, by model and
// Y scheme ("Exponential variogram", "Sub-G Expo. variogram", ...); empty
// for an unknown model or a scheme other than 0 and 1.
std::string model_title(std::int32_t cov_type, std::int32_t y_scheme);

// Title line 3 of the printed map ("Exponential distribution", ...); empty
// as for model_title.
std::string distribution_title(std::int32_t cov_type, std::int32_t y_scheme);

// Title line 2 of the screen plots: "Simulation" and the realization number,
// written in full; for a grid of several layers the map adds which layer it
// shows ("Simulation 3   (layer z = 1 of 4)").
std::string simulation_title(std::int32_t counter, std::int32_t nz, bool map);

}  // namespace vostik
