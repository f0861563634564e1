#pragma once
// The kriging solve written as its algorithm reads, one operation after the
// other: the reference every compiled variant of the solver must match bit
// for bit, and the baseline of the solver's benchmark. With the kriging-like
// systems both use.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace vostik_test {

inline constexpr double kTolerance = static_cast<double>(1e-7f);

// A symmetric system, upper triangle row after row (dense, n x n) plus its
// right-hand side.
struct System {
    std::int32_t n = 0;
    std::vector<double> a;  // a[i * n + j], j >= i used
    std::vector<double> b;
};

// The literal algorithm, one operation after the other, 1-based as it is
// written: step k: pivot test; for each row i > k, f = a_ki * (1 / a_kk),
// a_ij -= f a_kj for j = i .. n, b_i -= f b_k; the last pivot test; back
// substitution with each sum from j = n down to i + 1, starting from 0.
struct Literal {
    std::int32_t status = 0;
    std::vector<double> a, b, x;
};

inline Literal literal_solve(const System& s) {
    Literal r{0, s.a, s.b, std::vector<double>(static_cast<std::size_t>(s.n), 0.0)};
    const std::int32_t n = s.n;
    auto A = [&](std::int32_t i, std::int32_t j) -> double& {
        return r.a[static_cast<std::size_t>((i - 1) * n + (j - 1))];
    };
    auto B = [&](std::int32_t i) -> double& { return r.b[static_cast<std::size_t>(i - 1)]; };
    for (std::int32_t k = 1; k <= n - 1; ++k) {
        if (std::fabs(A(k, k)) < kTolerance) {
            r.status = k;
            return r;
        }
        for (std::int32_t i = k + 1; i <= n; ++i) {
            const double f = A(k, i) * (1.0 / A(k, k));
            for (std::int32_t j = i; j <= n; ++j) A(i, j) = A(i, j) - f * A(k, j);
            B(i) = B(i) - f * B(k);
        }
    }
    if (std::fabs(A(n, n)) < kTolerance) {
        r.status = n;
        return r;
    }
    auto X = [&](std::int32_t i) -> double& { return r.x[static_cast<std::size_t>(i - 1)]; };
    X(n) = B(n) * (1.0 / A(n, n));
    for (std::int32_t i = n - 1; i >= 1; --i) {
        double sum = 0.0;
        for (std::int32_t j = n; j >= i + 1; --j) sum = sum + A(i, j) * X(j);
        X(i) = (B(i) - sum) * (1.0 / A(i, i));
    }
    return r;
}

// Covariances of n random points (exponential model, rounded to single
// precision as the table holds them) plus a nugget; with `repeat_at` >= 1 the
// point there repeats the one before it.
inline System kriging_system(std::int32_t n, unsigned seed, double nugget, std::int32_t repeat_at = -1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 12.0);
    std::vector<double> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        px[i] = u(rng), py[i] = u(rng);
        if (i == repeat_at && i > 0) px[i] = px[i - 1], py[i] = py[i - 1];
    }
    System s{n, std::vector<double>(static_cast<std::size_t>(n) * n, 0.0),
             std::vector<double>(static_cast<std::size_t>(n))};
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = i; j < n; ++j) {
            const double h = std::hypot(px[i] - px[j], py[i] - py[j]);
            s.a[i * n + j] = static_cast<double>(static_cast<float>(std::exp(-h / 4.0))) +
                             (i == j ? nugget : 0.0);
        }
        s.b[i] = static_cast<double>(static_cast<float>(std::exp(-std::hypot(px[i] - 6.0, py[i] - 6.0) / 4.0)));
    }
    return s;
}

}  // namespace vostik_test
