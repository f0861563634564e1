/*
 * Checks SOLVE_PACKED_SYSTEM, which solves a linear system whose upper triangle is stored column
 * by column in one packed array, against a dense elimination with partial pivoting. Helpers build
 * a symmetric kriging-style covariance matrix, pack its upper triangle through packed_index, and
 * solve the dense form for a reference answer. The tests check the packed layout, agreement over
 * several sizes, two right-hand sides stored back to back, the status returned for vanishing or
 * tiny pivots, and refusal when the first argument is 2. A failing call must leave x untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/kriging/packed_elimination.h"

namespace {

using vostik::packed_index;
using vostik::SOLVE_PACKED_SYSTEM;

// Dense Gaussian elimination with partial pivoting, a reference independent
// of the packed storage and of the unpivoted order of operations.
std::vector<double> dense_solve(std::vector<double> a, std::vector<double> b, int n) {
    // Partial pivoting: row p holds the largest |a[i][k]| among rows k..n-1, and swapping it up,
    // in both a and b, keeps each divisor a[k][k] as large as possible.
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
        for (int j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
        std::swap(b[k], b[p]);
        for (int i = k + 1; i < n; ++i) {
            // f is the multiple of row k that zeroes a[i][k]; j starts at k because row k is
            // already zero left of column k.
            const double f = a[i * n + k] / a[k * n + k];
            for (int j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    // Back substitution from the last row up, so every x[j] with j > i is known when row i is
    // solved.
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int j = i + 1; j < n; ++j) s -= a[i * n + j] * x[j];
        x[i] = s / a[i * n + i];
    }
    return x;
}

// A covariance matrix of n random points (exponential model plus a nugget):
// the kind of system kriging builds.
std::vector<double> covariance_matrix(int n, unsigned seed, double nugget) {
    // A fixed seed makes the points, and so the matrix, the same on every run; coordinates lie in
    // [0, 10).
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    std::vector<double> px(n), py(n), pz(n);
    for (int i = 0; i < n; ++i) px[i] = u(rng), py[i] = u(rng), pz[i] = u(rng);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Covariance exp(-h/3) falls with distance, e.g. h = 3 gives about 0.368; the diagonal
            // (h = 0) gets 1 + nugget, and hypot's symmetry makes a[i][j] equal a[j][i].
            const double h = std::hypot(px[i] - px[j], py[i] - py[j], pz[i] - pz[j]);
            a[i * n + j] = std::exp(-h / 3.0) + (i == j ? nugget : 0.0);
        }
    return a;
}

std::vector<double> pack(const std::vector<double>& dense, int n) {
    // n(n+1)/2 elements cover the upper triangle with its diagonal, e.g. 6 for n = 3.
    std::vector<double> p(static_cast<std::size_t>(n) * (n + 1) / 2);
    // packed_index takes 1-based i <= j, while the dense matrix is 0-based and row-major.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= j; ++i) p[packed_index(i, j)] = dense[(i - 1) * n + (j - 1)];
    return p;
}

TEST(SolvePackedSystem, PackedPositionsAreColumnsOfTheUpperTriangle) {
    // The expected values fit j(j-1)/2 + i - 1, e.g. (3,3) gives 3 + 2 = 5 and (100,100) gives
    // 4950 + 99 = 5049.
    EXPECT_EQ(packed_index(1, 1), 0);
    EXPECT_EQ(packed_index(1, 2), 1);
    EXPECT_EQ(packed_index(2, 2), 2);
    EXPECT_EQ(packed_index(1, 3), 3);
    EXPECT_EQ(packed_index(3, 3), 5);
    EXPECT_EQ(packed_index(100, 100), 5049);  // 100 equations use 5,050 elements
}

TEST(SolvePackedSystem, AgreesWithDenseSolve) {
    // Seed 17 + n gives each size its own matrix.
    for (int n : {2, 3, 7, 25, 100}) {
        const auto dense = covariance_matrix(n, 17u + n, 0.05);
        std::vector<double> rhs(n);
        std::mt19937 rng(n);
        std::normal_distribution<double> g;
        for (double& v : rhs) v = g(rng);
        const auto want = dense_solve(dense, rhs, n);

        auto packed = pack(dense, n);
        auto b = rhs;
        // x starts at -7 and status at 99 so outputs the call never wrote cannot pass the checks.
        std::vector<double> x(n, -7.0);
        std::int32_t status = 99;
        // b is a copy, so rhs stays intact for the residual check whatever the call does to b.
        SOLVE_PACKED_SYSTEM(1, n, 1, packed.data(), b.data(), x.data(), status);
        ASSERT_EQ(status, 0) << "n = " << n;
        // The tolerance grows with the answer: want = 2 allows 3e-9.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], want[i], 1e-9 * (1 + std::fabs(want[i]))) << n;
        // The solution satisfies the original system.
        for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int j = 0; j < n; ++j) s += dense[i * n + j] * x[j];
            EXPECT_NEAR(s, rhs[i], 1e-9);
        }
    }
}

TEST(SolvePackedSystem, SeveralRightHandSides) {
    const int n = 5;
    const auto dense = covariance_matrix(n, 3, 0.1);
    std::vector<double> b1 = {1, 2, 3, 4, 5}, b2 = {-1, 0, 0.5, 2, -3};
    auto packed = pack(dense, n);
    std::vector<double> b = b1;
    // The right-hand sides lie one after another in b; the solutions come back the same way, the
    // first n in x, then the next n.
    b.insert(b.end(), b2.begin(), b2.end());
    std::vector<double> x(2 * n);
    std::int32_t status = 1;
    SOLVE_PACKED_SYSTEM(1, n, 2, packed.data(), b.data(), x.data(), status);
    ASSERT_EQ(status, 0);
    const auto w1 = dense_solve(dense, b1, n), w2 = dense_solve(dense, b2, n);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(x[i], w1[i], 1e-10);
        EXPECT_NEAR(x[n + i], w2[i], 1e-10);
    }
}

TEST(SolvePackedSystem, StatusCases) {
    struct Case {
        const char* what;
        int n;
        std::vector<double> packed;
        std::int32_t status;
    };
    // Packed {1,1,1,0,0,1} means a11 = a12 = a22 = 1, a13 = a23 = 0, a33 = 1; eliminating column 1
    // leaves a22 = 1 - 1·1 = 0, so status 2 names the failing pivot. The 1e-7 cases compare
    // against the float value of 1e-7, and negative pivots pass.
    const std::vector<Case> cases = {
        {"one equation is not solved", 1, {2.0}, -1},
        {"no equation", 0, {}, -1},
        {"first pivot zero", 2, {0.0, 1.0, 1.0}, 1},
        {"first pivot below 1e-7", 2, {9e-8, 0.0, 1.0}, 1},
        {"first pivot just at 1e-7 passes", 2, {static_cast<double>(1e-7f), 0.0, 1.0}, 0},
        {"second pivot of three vanishes", 3, {1, 1, 1, 0, 0, 1}, 2},
        {"last diagonal vanishes", 2, {1.0, 1.0, 1.0}, 2},
        {"negative pivots are fine", 2, {-2.0, 0.0, -3.0}, 0},
    };
    for (const auto& c : cases) {
        auto a = c.packed;
        // At least one element, so the n = 0 case still has an x[0] to check.
        std::vector<double> b(std::max(c.n, 1), 1.0);
        std::vector<double> x(std::max(c.n, 1), 42.0);
        std::int32_t status = 99;
        SOLVE_PACKED_SYSTEM(1, c.n, 1, a.data(), b.data(), x.data(), status);
        EXPECT_EQ(status, c.status) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(x[0], 42.0) << c.what << ": solution untouched";
        }
    }
}

TEST(SolvePackedSystem, RefusesMoreThanOneMatrix) {
    // a packs the 2×2 identity, a system that would solve if the first argument were accepted.
    std::vector<double> a = {1, 0, 1}, b = {1, 1}, x = {5, 5};
    std::int32_t status = 0;
    SOLVE_PACKED_SYSTEM(2, 2, 1, a.data(), b.data(), x.data(), status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(x[0], 5.0);
}

}  // namespace
