#pragma once
// The one rule of what the generator can run: the engine refuses an input
// file that breaks it before touching anything, and the front end checks its
// form against the same rule before it writes the input file.
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input_parameters.h"
#include "engine/random/realization_streams.h"

namespace vostik {

// The exit status of a run refused for its input.
inline constexpr int INPUT_REFUSED_STATUS = 1;

// Bounds that keep the run's single-precision arithmetic finite: the extent
// of the grid along each axis (count times cell size), the magnitude of a
// measured value or coordinate, and a variance (the sill, the nugget, the
// error variance of a measurement, the covariance at distance 0). Values,
// their perturbations by up to 7 standard deviations and their squares then
// stay far below the largest single-precision number (3.4e38).
inline constexpr double MAX_GRID_EXTENT = 1e18;
inline constexpr double MAX_MEASURED_MAGNITUDE = 1e18;
inline constexpr double MAX_VARIANCE = 1e36;
// The longest correlation length: the search reaches six of them, and the
// square of that radius is a single-precision number.
inline constexpr double MAX_CORRELATION_LENGTH = 3e18;
// The largest Matern shape: up to here the covariance is evaluated to single
// precision, and at an affordable cost (it grows with the shape); far below
// it the model is already the Gaussian one for every practical purpose.
inline constexpr double MAX_MATERN_SHAPE = 1000;
// The most realizations a run holds: each takes a seed of its own, and the
// seeds reach at most 2^30 - 1 (see the realization streams).
inline constexpr std::int64_t MAX_REALIZATIONS = MAX_REALIZATION_SEED;

// One reason why the generator cannot run a set of parameters.
struct InputProblem {
    // The name of the value in the input file and the run log ("DX", "a2",
    // "NMC", "COV_TYPE", "OUTPUT_OPTIONS"); the grid's cell count is "NX".
    std::string parameter;
    // What the value must be, in words ("the cell size along x must be
    // greater than 0"), without the value itself.
    std::string requirement;
    // The generator's message, naming the file, the value and the
    // requirement; may hold more than one line.
    std::string message;
};

// Every reason why the generator cannot run these parameters, one for each
// value at most; empty when it can. Checked: COV_TYPE (1, 3, 4, 5, 6,
// 7), a positive Y_SCHEME (1, 2), NX, NY, NZ (1 or more), the cell count (at
// most 2^31 - 1), NMC (1 to MAX_REALIZATIONS, and 2 or more when a variance
// or covariance file is written), NB_MEAS (0 or more), alpha with Y_SCHEME > 0
// (its ALPHA_TAG must fit 4 characters), every real finite; DX, DY, DZ
// above 0 with the grid extent along each axis at most MAX_GRID_EXTENT;
// SILL and NUGGET from 0 to MAX_VARIANCE; a1, a2, a3 above 0 and at most
// MAX_CORRELATION_LENGTH; the Matern shape (COV_TYPE 5: above 0, at most
// MAX_MATERN_SHAPE), 2H of the TPV models (COV_TYPE 6: in (0, 1), 7: in
// (0, 2)) and their lower cut-off length (0 or more, below a1); every value
// the simulation takes in single precision (the cell sizes, the model's
// parameters, the angles) representable there: finite, and not so small
// that it becomes 0; the covariance at distance 0 finite in single precision
// and at most MAX_VARIANCE, and above 0 for the TPV models.
std::vector<InputProblem> input_problems(const InputParameters& p);

// Throws fileio::ProgramStop with every problem's message and
// INPUT_REFUSED_STATUS when there is any.
void VALIDATE_INPUT(const InputParameters& p);

}  // namespace vostik
