// Cost of one covariance between two points, per model: the covariance table
// of the generator evaluates up to 45 million of them once per run.
#include <benchmark/benchmark.h>

#include "covariance/covariance_model.h"

namespace {

using namespace vostik;

// Times one model code with a fixed nugget, sill, range of 20, angles and ratios. Only the Matern
// and TPV cases pass a nonzero shape, and only TPV passes a nonzero lower cut-off.
void covariance_of(benchmark::State& state, std::int32_t code, float shape, float lower) {
    COVARIANCE_MODEL m;
    m.MODEL_CODE = code;
    m.NUGGET = 0.1f;
    m.SILL = 1.0f;
    m.a1 = 20.0f;
    m.theta_1 = 30.0f;
    m.theta_2 = 10.0f;
    m.theta_3 = 5.0f;
    m.RATIO_2 = 0.5f;
    m.RATIO_3 = 0.2f;
    m.SHAPE_PARAM = shape;
    m.a1_lower = lower;
    ROTATION_MATRICES r;
    // Matrix 1 must be set from the model's angles and ratios before any covariance is asked for.
    // No search matrix is set because the covariance is measured through matrix 1.
    SET_ROTATION_MATRIX(m.theta_1, m.theta_2, m.theta_3, m.RATIO_2, m.RATIO_3, 1, r);
    float x = 0.0f;
    for (auto _ : state) {
        float cmax, c;
        // The lag steps up by 0.37 and wraps to 0.1 past 100, so it spans distances below and
        // above a1 = 20 and never reaches zero distance.
        x += 0.37f;
        if (x > 100.0f) x = 0.1f;
        // The thread-sharing overload is used, so the model stays const and cmax receives the
        // zero-distance covariance on every call.
        MODEL_COVARIANCE(0.0f, 0.0f, 0.0f, x, 0.5f * x, 0.1f * x, m, r, cmax, c);
        benchmark::DoNotOptimize(c);
    }
}

BENCHMARK_CAPTURE(covariance_of, spherical, MODEL_SPHERICAL, 0.0f, 0.0f);
BENCHMARK_CAPTURE(covariance_of, exponential, MODEL_EXPONENTIAL, 0.0f, 0.0f);
BENCHMARK_CAPTURE(covariance_of, gaussian, MODEL_GAUSSIAN, 0.0f, 0.0f);
// Shape 1.5 takes a closed Matern form; 0.6 and 3.7 take the general form.
BENCHMARK_CAPTURE(covariance_of, matern_closed_1_5, MODEL_MATERN, 1.5f, 0.0f);
BENCHMARK_CAPTURE(covariance_of, matern_general_0_6, MODEL_MATERN, 0.6f, 0.0f);
BENCHMARK_CAPTURE(covariance_of, matern_general_3_7, MODEL_MATERN, 3.7f, 0.0f);
// A shape of 60 pushes MATERN_GENERAL_FORM toward its large-shape case, where the log-space path
// may be taken.
BENCHMARK_CAPTURE(covariance_of, matern_large_shape_60, MODEL_MATERN, 60.0f, 0.0f);
// TPV cases use a lower cut-off of 2 below the upper a1 = 20, so both cut-off terms are evaluated.
BENCHMARK_CAPTURE(covariance_of, tpv_exponential, MODEL_TPV_EXPONENTIAL, 0.5f, 2.0f);
BENCHMARK_CAPTURE(covariance_of, tpv_gaussian, MODEL_TPV_GAUSSIAN, 1.2f, 2.0f);

}  // namespace

BENCHMARK_MAIN();
