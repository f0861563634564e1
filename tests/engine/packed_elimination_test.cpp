#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/kriging/packed_elimination.h"
#include "tests/support/same_bits.h"

namespace {

constexpr double kTolerance = static_cast<double>(1e-7f);

double& at(std::vector<double>& a, std::int64_t i, std::int64_t j) {  // 1-based, i <= j
    return a[static_cast<std::size_t>(i + j * (j - 1) / 2 - 1)];
}

// The elimination written literally, row after row: for k = 1 .. n - 1 the
// pivot test, then for each row i > k: f = a_ki * (1/a_kk), a_ij -= f a_kj
// for j = i .. n, b_i -= f b_k; then the last pivot test and the back
// substitution with the sum from j = i + 1 upward.
std::int32_t reference_solve(std::int32_t n, std::int32_t nrhs, std::vector<double>& a,
                             std::vector<double>& b, std::vector<double>& x) {
    for (std::int32_t k = 1; k <= n - 1; ++k) {
        if (std::fabs(at(a, k, k)) < kTolerance) return k;
        for (std::int32_t i = k + 1; i <= n; ++i) {
            const double f = at(a, k, i) * (1.0 / at(a, k, k));
            for (std::int32_t j = i; j <= n; ++j) at(a, i, j) -= f * at(a, k, j);
            for (std::int32_t r = 0; r < nrhs; ++r)
                b[r * n + i - 1] -= f * b[r * n + k - 1];
        }
    }
    if (std::fabs(at(a, n, n)) < kTolerance) return n;
    for (std::int32_t r = 0; r < nrhs; ++r) {
        double* xr = x.data() + r * n;
        const double* br = b.data() + r * n;
        xr[n - 1] = br[n - 1] * (1.0 / at(a, n, n));
        for (std::int32_t i = n - 1; i >= 1; --i) {
            double sum = 0.0;
            for (std::int32_t j = i + 1; j <= n; ++j) sum += at(a, i, j) * xr[j - 1];
            xr[i - 1] = (br[i - 1] - sum) * (1.0 / at(a, i, i));
        }
    }
    return 0;
}

using vostik_test::same_bits;

// A kriging-like system: covariances of n random points in the plane,
// exponential model plus a nugget, packed. With a nugget near 0 and points
// placed twice, some pivots vanish.
std::vector<double> system(std::int32_t n, unsigned seed, double nugget, std::int32_t repeat_at) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 12.0);
    std::vector<double> px(n), py(n);
    for (std::int32_t i = 0; i < n; ++i) {
        px[i] = u(rng), py[i] = u(rng);
        if (i == repeat_at) px[i] = px[i - 1], py[i] = py[i - 1];
    }
    std::vector<double> a(static_cast<std::size_t>(n) * (n + 1) / 2);
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t i = 1; i <= j; ++i) {
            const double h = std::hypot(px[i - 1] - px[j - 1], py[i - 1] - py[j - 1]);
            at(a, i, j) = static_cast<double>(static_cast<float>(std::exp(-h / 4.0))) +
                          (i == j ? nugget : 0.0);
        }
    return a;
}

struct Outcome {
    std::int32_t status;
    std::vector<double> a, b, x;
};

void expect_identical(std::int32_t n, std::int32_t nrhs, const std::vector<double>& a0,
                      unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g;
    std::vector<double> b0(static_cast<std::size_t>(n) * nrhs);
    for (double& v : b0) v = g(rng);
    Outcome want{0, a0, b0, std::vector<double>(b0.size(), -7.0)};
    want.status = reference_solve(n, nrhs, want.a, want.b, want.x);
    Outcome got{0, a0, b0, std::vector<double>(b0.size(), -7.0)};
    got.status = vostik::PACKED_ELIMINATION(n, nrhs, got.a.data(), got.b.data(), kTolerance);
    if (got.status == 0) vostik::PACKED_BACK_SUBSTITUTION(n, nrhs, got.a.data(), got.b.data(), got.x.data());
    EXPECT_EQ(got.status, want.status);
    EXPECT_TRUE(same_bits(got.a, want.a)) << "matrix after elimination";
    EXPECT_TRUE(same_bits(got.b, want.b)) << "right-hand sides after elimination";
    EXPECT_TRUE(same_bits(got.x, want.x)) << "solution";
}

}  // namespace

// Every size from 1 to 110 equations (block remainders of every kind), one
// and two right-hand sides: matrix, right-hand sides and solution are the
// same bit for bit as the row-by-row elimination.
TEST(PackedElimination, SameBitsAsRowByRowElimination) {
    for (std::int32_t n = 1; n <= 110; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        expect_identical(n, 1, system(n, 100u + n, 0.001, -1), 7u * n);
        if (n % 9 == 0) expect_identical(n, 2, system(n, 300u + n, 0.01, -1), 11u * n);
    }
}

// A pivot below the tolerance at every position within a block of steps:
// the status names the step and the matrix holds what the steps before it
// made, as with the row-by-row elimination.
TEST(PackedElimination, FailingPivotAtEveryPositionOfABlock) {
    std::int32_t failures = 0;
    for (std::int32_t repeat = 1; repeat < 40; ++repeat) {
        SCOPED_TRACE("point repeated at " + std::to_string(repeat));
        const std::int32_t n = 40;
        const auto a = system(n, 900u + repeat, 0.0, repeat);
        std::vector<double> copy = a, b(n, 1.0), x(n);
        if (reference_solve(n, 1, copy, b, x) != 0) ++failures;
        expect_identical(n, 1, a, 5u + repeat);
    }
    EXPECT_GT(failures, 30);  // the cases do reach the failing pivots
    // A zero first pivot and a zero last diagonal element.
    std::vector<double> first = system(6, 1u, 0.001, -1);
    first[0] = 0.0;
    expect_identical(6, 1, first, 2u);
    std::vector<double> single{0.0};
    expect_identical(1, 1, single, 3u);
}
