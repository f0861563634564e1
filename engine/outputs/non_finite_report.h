#pragma once
// A warning when a run that was given finite inputs still produced values
// that are not finite: the Y construction raises e to a power that can
// overflow for large G values, and nothing in the inputs alone can rule
// that out. The files are written as they stand; the user learns it from the
// console and the run log instead of finding Infinity or NaN in the files,
// and the run ends with NON_FINITE_STATUS and the likely cause.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input_parameters.h"

namespace vostik {

// The exit status of a run whose realizations hold values that are not
// finite, after every file is written.
inline constexpr int NON_FINITE_STATUS = 2;

// The values that are not finite, per field.
struct NonFiniteCounts {
    std::int64_t G = 0, Y = 0;
    std::int64_t G_total = 0, Y_total = 0;  // the values looked at
    bool any() const { return G > 0 || Y > 0; }
};

// The number of elements of `values` that are Infinity or NaN.
std::int64_t count_non_finite(const std::vector<double>& values);

// The warning line for `count` such values among `total` of the named
// realizations ('G' or 'Y'), or an empty text when count is 0.
std::string non_finite_warning(char field, std::int64_t count, std::int64_t total);

// Writes the warning of each field that holds such values on the console
// and on DEBUG_UNIT (when open); writes nothing otherwise. Y_FIELDS is looked
// at only when with_y. Returns the counts.
NonFiniteCounts report_non_finite_realizations(const std::vector<double>& G_FIELDS,
                                               const std::vector<double>& Y_FIELDS, bool with_y);

// The message a run with such values ends with (empty when there are none):
// what is not finite and its likely cause for the run's parameters. G values
// point to the kriging systems: for a smooth model (Gaussian, Matern, TPV
// with Gaussian modes) without nugget, a small nugget; otherwise the cell
// sizes against the correlation lengths. Y values alone point to the Y
// multiplier and alpha.
std::string non_finite_stop_message(const InputParameters& p, const NonFiniteCounts& counts);

}  // namespace vostik
