/*
 * Sizes, allocates and fills the ensemble statistics arrays. statistics_needed turns the output
 * options into a request, STATISTICS_BYTES and ALLOCATE_FIELD_STATISTICS size and zero the arrays
 * it names, FIELD_SUMS adds every realization's terms, and FIELD_CORRECTIONS then subtracts the
 * mean terms. These calls must come in that order, on zeroed arrays. The packed covariance uses
 * the column-by-column triangle that PACKED_LENGTH, PACKED_POSITION and PACKED_COLUMN index.
 */
#include "engine/outputs/field_statistics.h"

#include "fileio/float_mode.h"

#include <cmath>
#include <limits>
#include <new>

namespace vostik {

std::int64_t PACKED_LENGTH(std::int32_t n) {
    // For n = 4 this gives 4 * 5 / 2 = 10 packed elements; the product is formed in 64 bits, so an
    // n near 2^31 does not overflow.
    if (n <= 0) return 0;
    const std::int64_t nn = n;
    return nn * (nn + 1) / 2;
}

std::int64_t PACKED_COLUMN(std::int64_t p) {
    // Column j covers positions j(j - 1)/2 + 1 to j(j + 1)/2. For p = 7: sqrt(56) is about 7.48,
    // and (1 + 7.48)/2 truncates to 4. Neither loop moves it, since 6 < 7 <= 10, so the result is
    // column 4.
    if (p <= 0) return 0;
    // The square root gives the column to within one; the loops settle it
    // exactly in integers.
    auto j = static_cast<std::int64_t>((1.0 + std::sqrt(8.0 * static_cast<double>(p))) / 2.0);
    if (j < 1) j = 1;
    while (j > 1 && j * (j - 1) / 2 >= p) --j;
    while (j * (j + 1) / 2 < p) ++j;
    return j;
}

StatisticsRequest statistics_needed(const std::array<std::int32_t, 4>& OUTPUT_OPTIONS) {
    StatisticsRequest r;
    r.covariance = OUTPUT_OPTIONS[1] > 0;
    r.variance = OUTPUT_OPTIONS[2] > 0;
    // The mean is forced whenever variance or covariance is asked for, because FIELD_CORRECTIONS
    // subtracts terms built from it.
    r.mean = OUTPUT_OPTIONS[0] > 0 || r.covariance || r.variance;
    return r;
}

std::int64_t STATISTICS_BYTES(const StatisticsRequest& request, std::int32_t n) {
    const std::int64_t cells = n > 0 ? n : 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    std::int64_t elements = 0;
    if (request.mean) elements += cells;
    if (request.variance) elements += cells;
    if (request.covariance) {
        const std::int64_t l = PACKED_LENGTH(n);
        // Overflow is tested before each addition and before the final multiplication by 8 bytes;
        // -1 tells the caller that the request cannot be sized.
        if (l > max - elements) return -1;
        elements += l;
    }
    if (elements > max / 8) return -1;
    return elements * 8;
}

void ALLOCATE_FIELD_STATISTICS(const StatisticsRequest& request, std::int32_t n,
                               FIELD_STATISTICS& stats) {
    const std::size_t cells = n > 0 ? static_cast<std::size_t>(n) : 0;
    const std::int64_t l = PACKED_LENGTH(n);
    // A packed length beyond what a vector can hold is raised as bad_alloc, the same failure as a
    // refused allocation, so the caller maps both to one error.
    if (request.covariance &&
        static_cast<std::uint64_t>(l) > std::vector<double>().max_size()) {
        throw std::bad_alloc();
    }
    if (request.mean) stats.FIELD_MEAN.assign(cells, 0.0);
    if (request.covariance) stats.FIELD_COVARIANCE.assign(static_cast<std::size_t>(l), 0.0);
    if (request.variance) stats.FIELD_VARIANCE.assign(cells, 0.0);
}

namespace {

// The packed covariance sums, in blocks of whole columns of about this many
// elements: each block stays in cache while all realizations pass over it,
// and the blocks are shared among threads. Every element still receives its
// terms in increasing k, so the result is the same for any block size and any
// number of threads.
constexpr std::size_t COVARIANCE_BLOCK = std::size_t{1} << 15;

void covariance_sums(const double* fields, std::size_t cells, std::int32_t k, double d,
                     double* c) {
    // Columns are grouped greedily: column j adds j + 1 elements, and a new block starts after the
    // column that brings the count to COVARIANCE_BLOCK, unless that is the last column.
    // first_column ends with cells, so block b spans columns first_column[b] to first_column[b +
    // 1] - 1.
    std::vector<std::size_t> first_column{0};
    std::size_t in_block = 0;
    for (std::size_t j = 0; j < cells; ++j) {
        in_block += j + 1;
        if (in_block >= COVARIANCE_BLOCK && j + 1 < cells) {
            first_column.push_back(j + 1);
            in_block = 0;
        }
    }
    first_column.push_back(cells);
    const auto blocks = static_cast<std::int64_t>(first_column.size() - 1);

#pragma omp parallel if (blocks > 1)
    {
        // Each thread of the team calls set_float_mode before taking any block.
        fileio::set_float_mode();
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t b = 0; b < blocks; ++b) {
            const std::size_t j0 = first_column[static_cast<std::size_t>(b)];
            const std::size_t j1 = first_column[static_cast<std::size_t>(b) + 1];
            // Within a block, realizations form the outer loop, so each element still receives its
            // terms in increasing r while the block's columns stay in cache.
            for (std::int32_t r = 0; r < k; ++r) {
                const double* const g = fields + static_cast<std::size_t>(r) * cells;
                // Column j0 starts at offset j0(j0 + 1)/2: for j0 = 3 that is offset 6, after
                // columns 0, 1 and 2 of lengths 1, 2 and 3.
                double* col = c + j0 * (j0 + 1) / 2;  // column j of the packed triangle
                for (std::size_t j = j0; j < j1; ++j) {
                    const double gj = g[j];
                    // Each term is divided by d on its own, the same operations as the variance
                    // sum, so the diagonal c(j, j) and v(j) come out alike.
                    for (std::size_t i = 0; i <= j; ++i) col[i] = col[i] + (g[i] * gj) / d;
                    col += j + 1;
                }
            }
        }
    }
}

}  // namespace

void FIELD_SUMS(const double* fields, std::int32_t n, std::int32_t k, FIELD_STATISTICS& stats) {
    // With no cells or no realizations the arrays are left as they are.
    if (n <= 0 || k <= 0) return;
    const double kd = static_cast<double>(k);
    const double d = static_cast<double>(k) - 1.0;
    const std::size_t cells = static_cast<std::size_t>(n);
    double* const m = stats.FIELD_MEAN.data();
    double* const v = stats.FIELD_VARIANCE.data();

    // Realization after realization; each element gets its terms in
    // increasing k.
    for (std::int32_t r = 0; r < k; ++r) {
        const double* const g = fields + static_cast<std::size_t>(r) * cells;
        // Whether an array is empty, not the request, decides which sums run.
        if (!stats.FIELD_MEAN.empty()) {
            for (std::size_t i = 0; i < cells; ++i) m[i] = m[i] + g[i] / kd;
        }
        if (!stats.FIELD_VARIANCE.empty()) {
            for (std::size_t i = 0; i < cells; ++i) v[i] = v[i] + (g[i] * g[i]) / d;
        }
    }
    // The covariance gets its own pass over all realizations, after the mean and variance loops.
    if (!stats.FIELD_COVARIANCE.empty()) covariance_sums(fields, cells, k, d, stats.FIELD_COVARIANCE.data());
}

void FIELD_CORRECTIONS(std::int32_t k, FIELD_STATISTICS& stats) {
    const double kd = static_cast<double>(k);
    const double d = static_cast<double>(k) - 1.0;
    const std::vector<double>& m = stats.FIELD_MEAN;
    // The cell count comes from the mean, so an empty mean leaves the variance and covariance
    // uncorrected.
    const std::size_t cells = m.size();
    if (!stats.FIELD_VARIANCE.empty()) {
        double* const v = stats.FIELD_VARIANCE.data();
        // The order of operations, (K*m)*m and then / D, matches the diagonal correction below,
        // which keeps v(j) and c(j, j) bitwise equal.
        for (std::size_t i = 0; i < cells; ++i) v[i] = v[i] - ((kd * m[i]) * m[i]) / d;
    }
    if (!stats.FIELD_COVARIANCE.empty()) {
        double* col = stats.FIELD_COVARIANCE.data();
        for (std::size_t j = 0; j < cells; ++j) {
            const double kmj = kd * m[j];
            // kmj = K*m(j) is formed once per column; for i = j the step is (K*m(j))*m(j)/D, the
            // same as the variance correction.
            for (std::size_t i = 0; i <= j; ++i) col[i] = col[i] - (kmj * m[i]) / d;
            col += j + 1;
        }
    }
}

}  // namespace vostik
