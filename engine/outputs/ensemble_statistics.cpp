/*
 * Sizes, allocates and fills the per-cell statistics of G and of Y. TAKE_STATISTICS_ARRAYS checks
 * the byte count against the memory estimate before allocating, and turns an allocation failure
 * into INSUFFICIENT_MEMORY after freeing both fields. ENSEMBLE_STATISTICS keeps arrays already
 * taken when their sizes match the request and otherwise takes them afresh. It then sums the
 * realizations, frees the realization arrays, applies the corrections, and writes the files of G
 * and then of Y, freeing each set of statistics once it is written.
 */
#include "engine/outputs/ensemble_statistics.h"

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "engine/outputs/field_statistics.h"
#include "engine/outputs/statistics_files.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// Swapping with an empty vector gives the capacity back, which clear() would keep.
void release(std::vector<double>& v) { std::vector<double>().swap(v); }

void release(FIELD_STATISTICS& s) {
    release(s.FIELD_MEAN);
    release(s.FIELD_COVARIANCE);
    release(s.FIELD_VARIANCE);
}

}  // namespace

void TAKE_STATISTICS_ARRAYS(const std::array<std::int32_t, 4>& OUTPUT_OPTIONS, std::int32_t N,
                            bool with_y, FIELD_STATISTICS& g, FIELD_STATISTICS& y,
                            const std::function<std::int64_t()>& memory_available) {
    const StatisticsRequest request = statistics_needed(OUTPUT_OPTIONS);
    const std::int64_t per_field = STATISTICS_BYTES(request, N);
    // A negative count means the 64-bit byte count overflowed; the halving test keeps 2 *
    // per_field from overflowing when Y is taken as well.
    if (per_field < 0 || (with_y && per_field > std::numeric_limits<std::int64_t>::max() / 2))
        fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW);
    const std::int64_t bytes = with_y ? 2 * per_field : per_field;
    // Without a memory callback the estimate is -1 and the check is skipped; a known shortfall is
    // raised before any allocation is tried.
    const std::int64_t available = memory_available ? memory_available() : -1;
    if (available >= 0 && bytes > available) fileio::RAISE(fileio::INSUFFICIENT_MEMORY);
    try {
        ALLOCATE_FIELD_STATISTICS(request, N, g);
        if (with_y) ALLOCATE_FIELD_STATISTICS(request, N, y);
    } catch (const std::bad_alloc&) {
        // Both fields are freed so that arrays already allocated for g are not left held when the
        // error is raised.
        release(g);
        release(y);
        fileio::RAISE(fileio::INSUFFICIENT_MEMORY);
    }
}

void ENSEMBLE_STATISTICS(std::vector<double>& G_FIELDS, std::vector<double>& Y_FIELDS,
                         FIELD_STATISTICS& g, FIELD_STATISTICS& y,
                         const std::function<std::int64_t()>& memory_available, std::int32_t N,
                         std::int32_t NMC, std::int32_t NX, std::int32_t NY, std::int32_t NZ,
                         double DX, double DY, double DZ,
                         const std::array<std::int32_t, 4>& OUTPUT_OPTIONS,
                         std::int32_t Y_SCHEME, std::string_view ALPHA_TAG) {
    fileio::RoutineScope scope("ENSEMBLE_STATISTICS", __FILE__);
    const bool with_y = Y_SCHEME > 0;
    // A negative NMC or N counts as zero, so the size check and the sums see an empty ensemble.
    const std::int32_t k = NMC > 0 ? NMC : 0;
    const std::size_t cells = N > 0 ? static_cast<std::size_t>(N) : 0;
    const std::size_t values = cells * static_cast<std::size_t>(k);
    if (G_FIELDS.size() < values || (with_y && Y_FIELDS.size() < values)) {
        throw std::logic_error("ENSEMBLE_STATISTICS: realization arrays smaller than N x NMC");
    }

    // The arrays the run took before its generation are used as they are
    // (all zero); what is missing is taken before any sum.
    const StatisticsRequest request = statistics_needed(OUTPUT_OPTIONS);
    // An array matches only if it has exactly the length it would be allocated with, and is empty
    // when not asked for; anything else is released and taken again, zeroed.
    auto taken = [&](const FIELD_STATISTICS& s) {
        return s.FIELD_MEAN.size() == (request.mean ? cells : 0) &&
               s.FIELD_VARIANCE.size() == (request.variance ? cells : 0) &&
               s.FIELD_COVARIANCE.size() ==
                   static_cast<std::size_t>(request.covariance ? PACKED_LENGTH(N) : 0);
    };
    // y is released even when only g failed the check, since TAKE_STATISTICS_ARRAYS allocates both
    // again.
    if (!taken(g) || (with_y && !taken(y))) {
        release(g);
        release(y);
        TAKE_STATISTICS_ARRAYS(OUTPUT_OPTIONS, N, with_y, g, y, memory_available);
    }

    FIELD_SUMS(G_FIELDS.data(), N, k, g);
    if (with_y) FIELD_SUMS(Y_FIELDS.data(), N, k, y);

    // The realizations are no longer needed: give their memory back before
    // the files are written.
    release(G_FIELDS);
    if (with_y) release(Y_FIELDS);

    // The corrections use the finished means, so they come only after every sum is in.
    FIELD_CORRECTIONS(NMC, g);
    if (with_y) FIELD_CORRECTIONS(NMC, y);

    WRITE_G_STATISTICS(g.FIELD_MEAN, g.FIELD_COVARIANCE, g.FIELD_VARIANCE, N, NX, NY, NZ, DX, DY,
                       DZ, OUTPUT_OPTIONS);
    // G's arrays are freed before Y's files are written, so only one field's statistics are held
    // during the Y write.
    release(g);
    if (with_y) {
        WRITE_Y_STATISTICS(y.FIELD_MEAN, y.FIELD_COVARIANCE, y.FIELD_VARIANCE, N, NX, NY, NZ, DX,
                           DY, DZ, OUTPUT_OPTIONS, ALPHA_TAG);
    }
    // y is released whether or not it was used.
    release(y);
}

}  // namespace vostik
