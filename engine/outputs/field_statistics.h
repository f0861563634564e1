#pragma once
// Per-cell ensemble statistics of the realizations: mean, packed covariance
// between every pair of cells and variance, with divisor K - 1 in the
// one-pass form, every element receiving its terms in increasing realization
// number so that results do not depend on how the loops are arranged.
#include <array>
#include <cstdint>
#include <vector>

namespace vostik {

// The three statistics of one field (G or Y). An array that is not asked for
// stays empty. FIELD_COVARIANCE holds the upper triangle column by column
// (PACKED_SYMMETRIC): element (i, j), i <= j, counted from 1, at position
// i + j(j - 1)/2.
struct FIELD_STATISTICS {
    std::vector<double> FIELD_MEAN;        // N
    std::vector<double> FIELD_COVARIANCE;  // N(N + 1)/2
    std::vector<double> FIELD_VARIANCE;    // N
};

// N(N + 1)/2 in 64-bit arithmetic, 0 when N is not positive.
std::int64_t PACKED_LENGTH(std::int32_t n);

// Position of element (i, j), 1 <= i <= j, counted from 1, in 64 bits.
inline std::int64_t PACKED_POSITION(std::int64_t i, std::int64_t j) {
    return i + j * (j - 1) / 2;
}

// The column j of packed position p (both from 1): the j with
// j(j - 1)/2 < p <= j(j + 1)/2.
std::int64_t PACKED_COLUMN(std::int64_t p);

// Which arrays a run needs, from the first three output options (mean,
// covariance, variance). The mean exists whenever any of the three is above
// 0, since the variance and covariance corrections use it; it is written only
// when its own option asks for a file.
struct StatisticsRequest {
    bool mean = false;
    bool covariance = false;
    bool variance = false;
};
StatisticsRequest statistics_needed(const std::array<std::int32_t, 4>& OUTPUT_OPTIONS);

// Bytes that the statistics arrays of one field take for N cells, or -1 when
// the count overflows 64 bits.
std::int64_t STATISTICS_BYTES(const StatisticsRequest& request, std::int32_t n);

// Allocates and zeroes the requested arrays of one field for N cells.
// Throws std::bad_alloc when the memory cannot hold them.
void ALLOCATE_FIELD_STATISTICS(const StatisticsRequest& request, std::int32_t n,
                               FIELD_STATISTICS& stats);

// The sums over realizations 1 to K of FIELDS (N rows, K columns, column
// after column): mean(i) += F(i,k)/K; c(i,j) += (F(i,k)*F(j,k))/D;
// v(i) += (F(i,k)*F(i,k))/D with D = K - 1, for the arrays that exist.
void FIELD_SUMS(const double* fields, std::int32_t n, std::int32_t k, FIELD_STATISTICS& stats);

// The corrections after the sums: v(i) -= ((K*mean(i))*mean(i))/D and
// c(i,j) -= ((K*mean(j))*mean(i))/D. The diagonal c(j,j) is formed by the same
// operations as v(j), so the two agree bit for bit.
void FIELD_CORRECTIONS(std::int32_t k, FIELD_STATISTICS& stats);

}  // namespace vostik
