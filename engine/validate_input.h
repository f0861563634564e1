#pragma once
#include <string>
#include <vector>

#include "engine/input_parameters.h"

namespace vostik {

// The exit status of a run refused for its input.
inline constexpr int INPUT_REFUSED_STATUS = 1;

// The reasons why the generator cannot run these parameters, one message
// each; empty when it can. Checked: COV_TYPE (1, 3, 4, 5, 6, 7), a positive
// Y_SCHEME (1, 2), NX, NY, NZ (1 or more), the cell count (at most
// 2^31 - 1), NMC (1 or more), NB_MEAS (0 or more), alpha with Y_SCHEME > 0
// (its ALPHA_TAG must fit 4 characters), a1 (above 0), the Matern shape
// (COV_TYPE 5: above 0) and 2H of the TPV models (COV_TYPE 6: in (0, 1),
// 7: in (0, 2)).
std::vector<std::string> INPUT_PROBLEMS(const InputParameters& p);

// Throws fileio::ProgramStop with every problem's message and
// INPUT_REFUSED_STATUS when there is any.
void VALIDATE_INPUT(const InputParameters& p);

}  // namespace vostik
