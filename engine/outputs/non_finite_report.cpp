/*
 * Counts Infinity and NaN in the realization arrays, reports them, and builds the message that
 * ends the run. report_non_finite_realizations counts per field, writes each nonempty warning from
 * non_finite_warning to the console and, when it is open, to the debug unit, and returns the
 * counts. non_finite_stop_message then turns those counts and the run's parameters into a likely
 * cause.
 */
#include "engine/outputs/non_finite_report.h"

#include <cmath>

#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// The input's names of the models whose fields are smooth: without a nugget
// their kriging systems are ill-conditioned.
const char* smooth_model_name(std::int32_t COV_TYPE) {
    // Only these three COV_TYPE values get a smooth-model hint; any other value returns null, and
    // the general cause is used.
    switch (COV_TYPE) {
        case 4: return "Gaussian";
        case 5: return "Matern";
        case 7: return "TPV with Gaussian modes";
        default: return nullptr;
    }
}

}  // namespace

std::int64_t count_non_finite(const std::vector<double>& values) {
    std::int64_t n = 0;
    // NaN and both infinities fail isfinite, so each one adds one to the count.
    for (const double v : values) n += std::isfinite(v) ? 0 : 1;
    return n;
}

std::string non_finite_warning(char field, std::int64_t count, std::int64_t total) {
    // A zero or negative count gives an empty text, which the caller skips.
    if (count <= 0) return {};
    return " Warning: " + std::to_string(count) + " of the " + std::to_string(total) +
           " values of the " + std::string(1, field) +
           " realizations are not finite (Infinity or NaN); they are written as they stand, "
           "and the statistics of their cells are not finite either.";
}

NonFiniteCounts report_non_finite_realizations(const std::vector<double>& G_FIELDS,
                                               const std::vector<double>& Y_FIELDS, bool with_y) {
    fileio::RoutineScope scope("REPORT_NON_FINITE_REALIZATIONS", __FILE__);
    NonFiniteCounts counts;
    counts.G = count_non_finite(G_FIELDS);
    counts.G_total = static_cast<std::int64_t>(G_FIELDS.size());
    // Without Y, the Y counts stay zero, so its warning comes out empty.
    if (with_y) {
        counts.Y = count_non_finite(Y_FIELDS);
        counts.Y_total = static_cast<std::int64_t>(Y_FIELDS.size());
    }
    // G's warning is written before Y's.
    for (const std::string& line : {non_finite_warning('G', counts.G, counts.G_total),
                                    non_finite_warning('Y', counts.Y, counts.Y_total)}) {
        if (line.empty()) continue;
        fileio::WRITE_TEXT(fileio::CONSOLE()).LITERAL(line);
        if (fileio::IS_OPEN(DEBUG_UNIT)) fileio::WRITE_TEXT(DEBUG_UNIT).LITERAL(line);
    }
    return counts;
}

std::string non_finite_stop_message(const InputParameters& p, const NonFiniteCounts& counts) {
    if (!counts.any()) return {};
    std::string text = "The realizations hold values that are not finite (" +
                       std::to_string(counts.G) + " of G, " + std::to_string(counts.Y) +
                       " of Y); every file is written as it stands. Likely cause: ";
    // G is checked first: any non-finite G value gives a kriging cause, even when Y is affected
    // too.
    if (counts.G > 0) {
        const char* smooth = smooth_model_name(p.COV_TYPE);
        // The nugget hint applies only to a smooth model with a NUGGET of exactly zero.
        if (smooth != nullptr && p.NUGGET == 0.0) {
            text += std::string("the ") + smooth +
                    " model without nugget makes the kriging systems ill-conditioned; give the "
                    "model a small nugget, for example 0.001 of the sill.";
        } else {
            text += "ill-conditioned kriging systems; check the cell sizes against the "
                    "correlation lengths (cells far smaller than a1, a2, a3 make neighbours "
                    "nearly identical), or give the model a small nugget.";
        }
    } else {
        // Reached only when every G value is finite and some Y value is not.
        text += "the Y multiplier exp((2 - alpha) W) overflowed on large G values; an alpha "
                "nearer 2 keeps Y finite.";
    }
    return text;
}

}  // namespace vostik
