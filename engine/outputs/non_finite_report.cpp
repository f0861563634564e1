#include "engine/outputs/non_finite_report.h"

#include <cmath>

#include "engine/input_parameters.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

std::int64_t count_non_finite(const std::vector<double>& values) {
    std::int64_t n = 0;
    for (const double v : values) n += std::isfinite(v) ? 0 : 1;
    return n;
}

std::string non_finite_warning(char field, std::int64_t count, std::int64_t total) {
    if (count <= 0) return {};
    return " Warning: " + std::to_string(count) + " of the " + std::to_string(total) +
           " values of the " + std::string(1, field) +
           " realizations are not finite (Infinity or NaN); they are written as they stand, "
           "and the statistics of their cells are not finite either.";
}

void report_non_finite_realizations(const std::vector<double>& G_FIELDS,
                                    const std::vector<double>& Y_FIELDS, bool with_y) {
    fileio::RoutineScope scope("REPORT_NON_FINITE_REALIZATIONS", __FILE__);
    const struct {
        char field;
        const std::vector<double>* values;
    } fields[] = {{'G', &G_FIELDS}, {'Y', with_y ? &Y_FIELDS : nullptr}};
    for (const auto& f : fields) {
        if (f.values == nullptr) continue;
        const std::string line = non_finite_warning(
            f.field, count_non_finite(*f.values), static_cast<std::int64_t>(f.values->size()));
        if (line.empty()) continue;
        fileio::WRITE_TEXT(fileio::CONSOLE()).LITERAL(line);
        if (fileio::IS_OPEN(DEBUG_UNIT)) fileio::WRITE_TEXT(DEBUG_UNIT).LITERAL(line);
    }
}

}  // namespace vostik
