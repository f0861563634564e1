#pragma once
#include <string>
#include <vector>

#include "engine/input_parameters.h"

namespace vostik {

// The exit status of a run refused for its input.
inline constexpr int INPUT_REFUSED_STATUS = 1;

// Bounds that keep the run's single-precision arithmetic finite: the extent
// of the grid along each axis (count times cell size), the magnitude of a
// measured value or coordinate, and a variance (the sill, the nugget, the
// error variance of a measurement). Values, their perturbations by up to 7
// standard deviations and their squares then stay far below the largest
// single-precision number (3.4e38).
inline constexpr double MAX_GRID_EXTENT = 1e18;
inline constexpr double MAX_MEASURED_MAGNITUDE = 1e18;
inline constexpr double MAX_VARIANCE = 1e36;

// The reasons why the generator cannot run these parameters, one message
// each; empty when it can. Checked: COV_TYPE (1, 3, 4, 5, 6, 7), a positive
// Y_SCHEME (1, 2), NX, NY, NZ (1 or more), the cell count (at most
// 2^31 - 1), NMC (1 or more), NB_MEAS (0 or more), alpha with Y_SCHEME > 0
// (its ALPHA_TAG must fit 4 characters), every real finite, the grid extent
// along each axis (at most MAX_GRID_EXTENT), SILL and NUGGET (0 to
// MAX_VARIANCE), a1 (above 0), the Matern shape
// (COV_TYPE 5: above 0) and 2H of the TPV models (COV_TYPE 6: in (0, 1),
// 7: in (0, 2)).
std::vector<std::string> input_problems(const InputParameters& p);

// Throws fileio::ProgramStop with every problem's message and
// INPUT_REFUSED_STATUS when there is any.
void VALIDATE_INPUT(const InputParameters& p);

}  // namespace vostik
