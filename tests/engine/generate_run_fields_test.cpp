// The generation part of a run: pause, realization arrays, generation.
#include <gtest/gtest.h>

#include <vector>

#include "engine/generate_fields.h"
#include "engine/engine_main.h"
#include "fileio/failure.h"

namespace {

using namespace vostik;

EngineRun small_run(int nmc) {
    EngineRun run;
    InputParameters& p = run.input;
    p.NX = 4, p.NY = 3, p.NZ = 2;
    p.DX = p.DY = p.DZ = 1.0;
    p.NB_MEAS = 1;
    p.COV_TYPE = 1;
    p.SILL = 1.0, p.NUGGET = 0.01;
    p.a1 = p.a2 = p.a3 = 2.0;
    p.NMC = nmc;
    p.Y_SCHEME = 1;
    p.alpha = 2.0;
    run.N = p.cell_count();
    run.R = 1;
    // One measurement at y = 1.5, x = 2.5, z = 0.5: cell (3, 2, 1), iEle 7.
    run.MEASUREMENT_TABLE = {1.5, 2.5, 0.5, 4.0, 0.0};
    run.minstd.MINSTD_SEED(48271);
    return run;
}

TEST(GenerateRunFields, PausesAllocatesAndFills) {
    EngineRun run = small_run(3);
    std::vector<double> pauses;
    run.env.pause = [&](double s) { pauses.push_back(s); };
    GENERATE_RUN_FIELDS(run);
    EXPECT_EQ(pauses, std::vector<double>{1.0});
    ASSERT_EQ(run.G_FIELDS.size(), 24u * 3u);
    ASSERT_EQ(run.Y_FIELDS.size(), 24u * 3u);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(run.G_FIELDS[static_cast<std::size_t>(24 * r + 6)], 4.0, 1e-6);
    EXPECT_EQ(run.Y_FIELDS, run.G_FIELDS);  // alpha 2

    // The same run again gives the same arrays.
    EngineRun again = small_run(3);
    GENERATE_RUN_FIELDS(again);
    EXPECT_EQ(again.G_FIELDS, run.G_FIELDS);
}

// Without a Y field Y_FIELDS is not held, and G is exactly what the
// generation gives with a Y array held beside it.
TEST(GenerateRunFields, NoYFieldHeldWithoutYScheme) {
    for (const std::int32_t scheme : {0, -1}) {
        EngineRun run = small_run(3);
        run.input.Y_SCHEME = scheme;
        run.env.pause = [](double) {};
        run.Y_FIELDS.assign(10, 1.0);  // anything held before is given back
        GENERATE_RUN_FIELDS(run);
        EXPECT_EQ(run.G_FIELDS.size(), 24u * 3u);
        EXPECT_TRUE(run.Y_FIELDS.empty());
        EXPECT_EQ(run.Y_FIELDS.capacity(), 0u);

        EngineRun held = small_run(3);
        InputParameters p = held.input;
        p.Y_SCHEME = scheme;
        std::vector<double> g(24 * 3), y(24 * 3);
        FieldGenerator generator(held.minstd);
        const MeasurementInputs measurements{held.measurement_column(1), held.measurement_column(5),
                                             held.measurement_column(4)};
        generator.GENERATE_FIELDS(1, 3, p, measurements, 24, PROCESS_ID, g.data(), y.data());
        EXPECT_EQ(run.G_FIELDS, g);
        for (double v : y) EXPECT_EQ(v, 4.0);  // no Y field: the data mean only
    }
}

TEST(GenerateRunFields, NoRealizations) {
    EngineRun run = small_run(0);
    GENERATE_RUN_FIELDS(run);
    EXPECT_TRUE(run.G_FIELDS.empty());
    EXPECT_TRUE(run.Y_FIELDS.empty());
}

TEST(GenerateRunFields, SizeOverflowIsError179) {
    EngineRun run = small_run(2147483647);
    run.N = 2147483647;
    try {
        GENERATE_RUN_FIELDS(run);
        ADD_FAILURE() << "no error";
    } catch (const fileio::RunTimeError& e) {
        EXPECT_EQ(e.number(), 179);
    }
}

}  // namespace
