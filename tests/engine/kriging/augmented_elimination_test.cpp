#include "engine/kriging/augmented_elimination.h"
#include "tests/support/literal_elimination.h"
#include "tests/support/same_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vostik::EliminationVariant;

using vostik_test::kTolerance;
using vostik_test::kriging_system;
using vostik_test::Literal;
using vostik_test::literal_solve;
using vostik_test::System;

// Uniform random entries, a heavier diagonal, negative values too.
System random_system(std::int32_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    System s{n, std::vector<double>(static_cast<std::size_t>(n) * n, 0.0),
             std::vector<double>(static_cast<std::size_t>(n))};
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = i; j < n; ++j) s.a[i * n + j] = u(rng) + (i == j ? 2.0 * (u(rng) > 0 ? 1 : -1) : 0.0);
        s.b[i] = u(rng) * 100.0;
    }
    return s;
}

// The system with its diagonal element k (1-based) moved so that the pivot of
// step k comes out within rounding of `pivot`: the pivot is a_kk less terms
// that do not depend on a_kk.
System with_pivot(System s, std::int32_t k, double pivot) {
    System head = s;
    head.n = k;
    head.a.assign(static_cast<std::size_t>(k) * k, 0.0);
    for (std::int32_t i = 0; i < k; ++i)
        for (std::int32_t j = i; j < k; ++j) head.a[i * k + j] = s.a[i * s.n + j];
    head.b.assign(s.b.begin(), s.b.begin() + k);
    // Eliminate the leading k x k block with a huge last diagonal, so that
    // only the steps before k count, and read off what they leave of a_kk.
    head.a[(k - 1) * k + (k - 1)] = 0.0;
    Literal r{0, head.a, head.b, {}};
    {
        const std::int32_t m = k;
        auto A = [&](std::int32_t i, std::int32_t j) -> double& {
            return r.a[static_cast<std::size_t>((i - 1) * m + (j - 1))];
        };
        for (std::int32_t kk = 1; kk <= m - 1; ++kk) {
            if (std::fabs(A(kk, kk)) < kTolerance) return s;  // fails earlier anyway
            for (std::int32_t i = kk + 1; i <= m; ++i) {
                const double f = A(kk, i) * (1.0 / A(kk, kk));
                for (std::int32_t j = i; j <= m; ++j) A(i, j) = A(i, j) - f * A(kk, j);
            }
        }
        // A(m, m) is now 0 less the updates: the updates sum to -A(m, m).
        s.a[(k - 1) * s.n + (k - 1)] = pivot - A(m, m);
    }
    return s;
}

struct Solved {
    std::int32_t status = 0;
    std::vector<double> upper, b, x;  // upper triangle row after row, rhs, solution
};

// Loads the system into the solver's layout with finite junk in every place
// the solver must not let into the result, then solves it.
Solved fast_solve(const System& s, unsigned junk_seed) {
    const std::int32_t n = s.n;
    const std::int64_t ld = vostik::augmented_row_length(n);
    const std::int64_t rows = vostik::augmented_row_count(n);
    vostik::AugmentedStorage storage(n);
    double* a = storage.data();
    std::mt19937 rng(junk_seed);
    std::uniform_real_distribution<double> junk(-3.0, 3.0);
    for (std::int64_t e = 0; e < rows * ld; ++e) a[e] = junk(rng);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = i; j < n; ++j) a[i * ld + j] = s.a[i * n + j];
        a[i * ld + n] = s.b[i];
    }
    Solved out;
    out.x.assign(static_cast<std::size_t>(n), -7.0);
    out.status = vostik::SOLVE_PACKED_SYSTEM(n, ld, a, out.x.data(), kTolerance);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = i; j < n; ++j) out.upper.push_back(a[i * ld + j]);
        out.b.push_back(a[i * ld + n]);
    }
    return out;
}

using vostik_test::same_bits;

std::vector<EliminationVariant> available_variants() {
    std::vector<EliminationVariant> v;
    for (auto c : {EliminationVariant::plain, EliminationVariant::avx2, EliminationVariant::avx512})
        if (vostik::elimination_variant_available(c)) v.push_back(c);
    return v;
}

// Restores the variant chosen at load when a test ends.
class AugmentedElimination : public ::testing::Test {
protected:
    EliminationVariant saved_ = vostik::elimination_variant();
    void TearDown() override { vostik::set_elimination_variant(saved_); }
};

// Every variant against the literal algorithm: status, solution and (after a
// successful elimination) the eliminated upper triangle and right-hand side
// the same bits. Returns the number of systems compared.
int expect_same_as_literal(const System& s, const std::string& what, std::int32_t* status = nullptr) {
    const Literal want = literal_solve(s);
    if (status != nullptr) *status = want.status;
    std::vector<double> want_upper, want_b = want.b;
    for (std::int32_t i = 0; i < s.n; ++i)
        for (std::int32_t j = i; j < s.n; ++j) want_upper.push_back(want.a[i * s.n + j]);
    int compared = 0;
    for (auto v : available_variants()) {
        vostik::set_elimination_variant(v);
        const Solved got = fast_solve(s, 11u * static_cast<unsigned>(s.n) + compared);
        const std::string where = what + ", " + vostik::elimination_variant_name(v);
        EXPECT_EQ(got.status, want.status) << where;
        if (got.status != want.status) continue;
        if (want.status == 0) {
            EXPECT_TRUE(same_bits(got.x, want.x)) << where << ": solution";
            EXPECT_TRUE(same_bits(got.upper, want_upper)) << where << ": eliminated matrix";
            EXPECT_TRUE(same_bits(got.b, want_b)) << where << ": eliminated right-hand side";
        } else {
            EXPECT_TRUE(std::all_of(got.x.begin(), got.x.end(), [](double x) { return x == -7.0; }))
                << where << ": solution untouched";
        }
        ++compared;
    }
    return compared;
}

}  // namespace

TEST_F(AugmentedElimination, TheVariantChosenAtLoadIsTheWidestAvailable) {
    const auto all = available_variants();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(saved_, all.back());
    for (auto v : all) {
        vostik::set_elimination_variant(v);
        EXPECT_EQ(vostik::elimination_variant(), v);
    }
}

// Every size from 1 to 100 with kriging-like and general systems, several of
// each: the same bits as the literal algorithm with every variant.
TEST_F(AugmentedElimination, SameBitsAsTheLiteralAlgorithm) {
    int systems = 0;
    for (std::int32_t n = 1; n <= 100; ++n) {
        for (unsigned seed = 0; seed < 6; ++seed) {
            const std::string what = "n = " + std::to_string(n) + ", seed " + std::to_string(seed);
            const double nugget = seed < 2 ? 0.001 : seed < 4 ? 0.01 : 0.5;
            systems += expect_same_as_literal(kriging_system(n, 1000u * seed + n, nugget), what);
        }
        systems += expect_same_as_literal(random_system(n, 77u + n), "random n = " + std::to_string(n));
    }
    EXPECT_GE(systems, 700);
}

// A pivot below the tolerance (zero, tiny of either sign, a repeated point
// without nugget) at every position of systems of several sizes, and pivots
// just at the tolerance, which pass: the same status as the literal algorithm
// and the solution left untouched.
TEST_F(AugmentedElimination, SmallPivotsAtEveryPosition) {
    int systems = 0, singular = 0;
    for (std::int32_t n : {2, 3, 4, 5, 8, 9, 13, 17, 31, 40, 64, 67, 100}) {
        for (std::int32_t k = 1; k <= n; ++k) {
            const System base = kriging_system(n, 31u * n + k, 0.01);
            const double pivots[] = {0.0, 5e-8, -5e-8, kTolerance, -kTolerance, 2e-7};
            for (double p : pivots) {
                std::int32_t status = 0;
                systems += expect_same_as_literal(
                    with_pivot(base, k, p),
                    "n = " + std::to_string(n) + ", pivot " + std::to_string(k) + " near " + std::to_string(p), &status);
                if (status != 0) ++singular;
            }
            if (k > 1) {
                std::int32_t status = 0;
                systems += expect_same_as_literal(kriging_system(n, 7u * n + k, 0.0, k - 1),
                                                  "n = " + std::to_string(n) + ", point repeated at " + std::to_string(k),
                                                  &status);
                if (status != 0) ++singular;
            }
        }
    }
    EXPECT_GE(systems, 2000);
    EXPECT_GE(singular, 500);  // the cases do exercise the pivot test
}

TEST_F(AugmentedElimination, RefusesWhatItCannotHold) {
    vostik::AugmentedStorage storage(4);
    std::vector<double> x(4);
    EXPECT_THROW(vostik::SOLVE_PACKED_SYSTEM(0, 8, storage.data(), x.data(), kTolerance),
                 std::invalid_argument);
    EXPECT_THROW(vostik::SOLVE_PACKED_SYSTEM(4, 4, storage.data(), x.data(), kTolerance),
                 std::invalid_argument);
    EXPECT_THROW(vostik::SOLVE_PACKED_SYSTEM(4, 8, storage.data() + 1, x.data(), kTolerance),
                 std::invalid_argument);
}

