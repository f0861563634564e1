// The routines keep no state: threads side by side, and flush-to-zero set as
// the programs set it, give the same values as one thread alone.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "covariance/covariance_model.h"

namespace {

using namespace vostik;

std::vector<float> evaluate_all() {
    std::vector<float> out;
    for (std::int32_t code : {1, 2, 3, 6, 7, 8}) {
        for (float shape : {0.3f, 0.6f, 1.2f, 3.7f, 45.0f}) {
            if ((code == 7 && shape >= 1.0f) || (code == 8 && shape >= 2.0f)) continue;
            COVARIANCE_MODEL m;
            m.MODEL_CODE = code;
            m.NUGGET = 0.1f;
            m.SILL = 1.0f;
            m.a1 = 5.0f;
            m.SHAPE_PARAM = shape;
            m.a1_lower = 1.0f;
            m.theta_1 = 20.0f;
            m.RATIO_2 = 0.5f;
            ROTATION_MATRICES r;
            SET_ROTATION_MATRIX(m.theta_1, m.theta_2, m.theta_3, m.RATIO_2, m.RATIO_3, 1, r);
            for (int i = 0; i < 400; ++i) {
                float cmax, c;
                const float x = 0.05f * static_cast<float>(i) * static_cast<float>(i) / 40.0f;
                MODEL_COVARIANCE(0, 0, 0, x, 0.3f * x, 0.1f * x, m, r, cmax, c);
                out.push_back(c);
            }
        }
    }
    for (int i = 1; i < 300; ++i) {
        float P = 0, Q = 0;
        INCOMPLETE_GAMMA_RATIO(0.013f * i, 0.2f * i, P, Q, 0);
        out.push_back(P);
        out.push_back(Q);
    }
    return out;
}

TEST(Reentrancy, ThreadsGiveTheSameValues) {
    const auto alone = evaluate_all();
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&r] { r = evaluate_all(); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        ASSERT_EQ(r.size(), alone.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            // Bitwise equal; not a number compares by its pattern.
            ASSERT_EQ(std::memcmp(&r[i], &alone[i], sizeof(float)), 0) << i;
        }
    }
}

#if defined(__SSE__)
TEST(Reentrancy, FlushToZeroLeavesTheCovariancesAlone) {
    // Covariances of the models whose arithmetic never needs a subnormal
    // number: the same with flush-to-zero and denormals-are-zero as without.
    std::vector<float> plain, flushed;
    auto run = [](std::vector<float>& out) {
        for (float shape : {0.6f, 3.7f, 40.0f, 120.0f}) {
            for (int i = 1; i < 300; ++i) {
                out.push_back(MATERN_GENERAL_FORM(1.0f, 0.6f * static_cast<float>(i), shape));
            }
        }
    };
    run(plain);
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);  // flush-to-zero and denormals-are-zero
    run(flushed);
    _mm_setcsr(saved);
    ASSERT_EQ(plain.size(), flushed.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], flushed[i]) << i;
}
#endif

}  // namespace
