#pragma once
// A warning when a run that was given finite inputs still produced values
// that are not finite: the Y construction raises e to a power that can
// overflow for large G values, and nothing in the inputs alone can rule
// that out. The run goes on; the user learns it from the console and the
// run log instead of finding Infinity or NaN in the files.
#include <cstdint>
#include <string>
#include <vector>

namespace vostik {

// The number of elements of `values` that are Infinity or NaN.
std::int64_t count_non_finite(const std::vector<double>& values);

// The warning line for `count` such values among `total` of the named
// realizations ('G' or 'Y'), or an empty text when count is 0.
std::string non_finite_warning(char field, std::int64_t count, std::int64_t total);

// Writes the warning of each field that holds such values on the console
// and on DEBUG_UNIT (when open); writes nothing otherwise. Y_FIELDS is looked
// at only when with_y.
void report_non_finite_realizations(const std::vector<double>& G_FIELDS,
                                    const std::vector<double>& Y_FIELDS, bool with_y);

}  // namespace vostik
