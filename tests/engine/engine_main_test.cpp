// ENGINE_MAIN in this process with a fixed clock: the whole Debug.info.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/engine_main.h"
#include "engine/run_resources.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"
#include "tests/support/test_dir.h"

using namespace vostik;
using vostik_test::read_file;

namespace {

// inputdata.dat as the front end writes it: the 32 lines through the same
// writer.
void write_input(const std::string& name, const InputParameters& p) {
    using fileio::WRITE_TEXT;
    // Unit 20 is opened here and released by CLOSE_FILE(20) at the end, so each call of this
    // helper leaves no unit open for the next test.
    fileio::TextFile& f = fileio::OPEN_TEXT_FILE(20, name);
    // Each WRITE_TEXT(f) chain makes one line. The 22 comment lines and the 10 data lines together
    // give the 32 lines the caller counts.
    auto comment = [&](const char* text) { WRITE_TEXT(f).TEXT_FIELD(text); };
    comment("% MESH DEFINITION (Number of elements along x, y and z directions)");
    comment("%        *         *         * ");
    // Each INTEGER_FIELD(10, …) fills ten columns, so NX, NY and NZ sit in columns 1-10, 11-20 and
    // 21-30 of the data line.
    WRITE_TEXT(f).INTEGER_FIELD(10, p.NX).INTEGER_FIELD(10, p.NY).INTEGER_FIELD(10, p.NZ);
    comment("% CELL SIZE DEFINITION (Size of elements along x, y and z directions)");
    comment("%        *         *         * ");
    // FIXED_FIELD(10, 3, …) is ten columns with three decimals, as in the "     2.000" lines the
    // other tests write by hand.
    WRITE_TEXT(f).FIXED_FIELD(10, 3, p.DX).FIXED_FIELD(10, 3, p.DY).FIXED_FIELD(10, 3, p.DZ);
    comment("% NUMBER OF MEASUREMENTS OF G");
    comment("%        *         ");
    WRITE_TEXT(f).INTEGER_FIELD(10, p.NB_MEAS);
    comment("% DEFINITION OF THE COVARIANCE MODEL");
    // The comment lines are copied byte for byte, including this escaped byte, because the second
    // test compares the whole file with the bundled example.
    comment("% First, the covariance type : 1: Expo; 3: spher; 4: Gaussn; 5: Mat\xE9rn; 6: TPV (expo modes); 7: TPV (Gauss modes).");
    WRITE_TEXT(f).INTEGER_FIELD(10, p.COV_TYPE);
    comment("% [Covariance at distance 0], [nugget], [Mat\xE9rn parameter (if cov type = 5); 2H (if cov type = 6 or 7)]");
    comment("%        *         *         * ");
    WRITE_TEXT(f).FIXED_FIELD(10, 3, p.SILL).FIXED_FIELD(10, 3, p.NUGGET).FIXED_FIELD(10, 3, p.SHAPE_PARAM);
    comment("% Correlation lengths: [a1], [a2], [a3], [a1_lower (if cov type = 6 or 7)]");
    comment("%        *         *         *        *");
    // a1_lower is written for every covariance type, because the layout always has four fields on
    // this line.
    WRITE_TEXT(f).FIXED_FIELD(10, 3, p.a1).FIXED_FIELD(10, 3, p.a2).FIXED_FIELD(10, 3, p.a3).FIXED_FIELD(10, 3, p.a1_lower);
    comment("% Anisotropy angles theta_1, theta_2, theta_3");
    comment("%        *         *         * ");
    WRITE_TEXT(f).FIXED_FIELD(10, 3, p.theta_1).FIXED_FIELD(10, 3, p.theta_2).FIXED_FIELD(10, 3, p.theta_3);
    comment("% GENERATION OPTIONS");
    comment("%      NMC                seed");
    comment("%        *         *         ");
    // The seed takes a 20-column field, so this line also spans 30 columns.
    WRITE_TEXT(f).INTEGER_FIELD(10, p.NMC).INTEGER_FIELD(20, p.seed);
    comment("% Y generation scheme (0: no; >0: yes), Alpha");
    comment("%        *         *      ");
    WRITE_TEXT(f).INTEGER_FIELD(10, p.Y_SCHEME).FIXED_FIELD(10, 3, p.alpha);
    comment("% Ouput files (0: no file; 1: .out formatted; 2 .out unformatted; 3: .mat )");
    comment("%   Mean_Y     Cov_Y     Var_Y    Y_real");
    comment("%        *         *         * ");
    const auto& o = p.OUTPUT_OPTIONS;
    // The options follow the header line's order: Mean_Y, Cov_Y, Var_Y, then Y_real.
    WRITE_TEXT(f).INTEGER_FIELD(10, o[0]).INTEGER_FIELD(10, o[1]).INTEGER_FIELD(10, o[2]).INTEGER_FIELD(10, o[3]);
    // Closing before anything reads the file makes sure every byte is on disk when the size check
    // and the engine read it.
    fileio::CLOSE_FILE(20);
}

}  // namespace

TEST(EngineMain, DebugInfoWithAFixedClock) {
    vostik_test::TempDir dir;
    InputParameters p;
    p.NX = 50; p.NY = 40; p.NZ = 3;
    p.DX = 1.0; p.DY = 2.5; p.DZ = 0.125;
    p.NB_MEAS = 2; p.COV_TYPE = 1;
    p.SILL = 1.0; p.NUGGET = 0.01; p.SHAPE_PARAM = 0.5;
    p.a1 = 8.0; p.a2 = 4.0; p.a3 = 1.0; p.a1_lower = 0.1;
    p.theta_1 = 30.0; p.theta_2 = 0.0; p.theta_3 = -15.0;
    // Two realizations keep the run short: the run log differs from the
    // reference (made for 20) only in the echoed NMC.
    p.NMC = 2; p.seed = 31415; p.Y_SCHEME = 1; p.alpha = 1.5;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    // The grid, cell sizes and angles differ from the example's, so the log echoes values that
    // appear nowhere in inputdata.dat of the example.
    write_input(dir.file("inputdata.dat"), p);
    // The 32 lines of the layout, 1284 characters, and their CR LF.
    EXPECT_EQ(read_file(dir.file("inputdata.dat")).size(), 1348u);
    // The layout is a title, the row count 2, six column-name lines, then one row per measurement.
    // The fifth number of a row is the measured value and the sixth its error variance. Both
    // points lie inside the grid's 50 × 100 extent.
    vostik_test::write_file(dir.file("logconductivity.dat"),
                            "t\r\n2\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"
                            "1 12.5 20.5 0.5 0.8 0.01\r\n2 37.5 30.5 0.5 -0.6 0.02\r\n");

    EngineEnvironment env;
    // The run log shows this fixed text in its own layout on the "Ending time" line. Because the
    // clock is fixed, the expected bytes never depend on when the test runs.
    env.date_text = [] { return std::string("Wed Jul 24 14:16:02 2019"); };
    // A CPU time of zero makes the end line read "Elapsed Time:     0.00 min".
    env.cpu_seconds = [] { return 0.0; };
    // The pause returns at once, so the run spends no time waiting.
    env.pause = [](double) {};
    // Starting at -1 makes a run that never assigned the status fail the check below.
    int status = -1;
    {
        // Inside this block the working directory is the temporary folder. RUN_ENGINE reads
        // inputdata.dat there, and Debug.info is looked for there afterwards.
        vostik_test::InDirectory in(dir.path());
        // The console output is captured only to keep it off the test log. Its text is thrown
        // away.
        testing::internal::CaptureStdout();
        status = RUN_ENGINE(env);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(status, 0);
    std::string want =
        read_file(std::string(VOSTIK_SOURCE_DIR) + "/tests/engine/data/run_log/debug_info_cov1.txt");
    // The reference log was made with NMC = 20 and shows the value right-aligned at the end of
    // this line.
    const std::string nmc20 = "(NMC) ............................................. :                        20";
    const std::size_t at = want.find(nmc20);
    // Stopping here keeps the replace below from working on a position derived from npos.
    ASSERT_NE(at, std::string::npos);
    // The last two characters of the line, "20", become " 2". The line keeps its length, matching
    // the run's echo of NMC = 2.
    want.replace(at + nmc20.size() - 2, 2, " 2");
    // The end lines of the completed run, with the fixed clock.
    want += "\r\n\r\n\r\n\r\n     Normal Termination of the simulation\r\n"
            "\r\n     Elapsed Time:     0.00 min\r\n"
            "\r\n     Ending time ...........: Wed  24-Jul-2019  14:16:02\r\n";
    // The whole run log must match byte for byte, with CR LF line ends included.
    EXPECT_EQ(read_file(dir.file("Debug.info")), want);
}

// The writer renders the bundled example's input file byte for byte.
TEST(EngineMain, InputFileLayoutMatchesTheExample) {
    vostik_test::TempDir dir;
    InputParameters p;
    p.NX = 50; p.NY = 50; p.NZ = 1;
    p.DX = p.DY = p.DZ = 1.0;
    p.NB_MEAS = 2; p.COV_TYPE = 1;
    p.SILL = 1.0; p.NUGGET = 0.01; p.SHAPE_PARAM = 0.5;
    p.a1 = 8.0; p.a2 = 4.0; p.a3 = 1.0; p.a1_lower = 0.1;
    // theta_2 and theta_3 keep InputParameters' defaults. The byte comparison passes only if those
    // render as the example's fields.
    p.theta_1 = 30.0;
    p.NMC = 20; p.seed = 31415; p.Y_SCHEME = 1; p.alpha = 1.5;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    write_input(dir.file("inputdata.dat"), p);
    EXPECT_EQ(read_file(dir.file("inputdata.dat")),
              read_file(std::string(VOSTIK_SOURCE_DIR) + "/examples/basic/inputdata.dat"));
}

// The run's memory is worked out from its parameters before anything is
// touched: a run larger than the memory left, even on one thread, ends with
// error 41 ("insufficient virtual memory") and a line naming what does not
// fit, before the run log, the old outputs or any realization.
TEST(EngineMain, EnsembleBeyondTheMemoryIsRefusedBeforeSimulating) {
    struct Case {
        std::int32_t y_scheme;
        // Adding this to peak(1) places the available memory exactly at the peak (0) or one byte
        // short of it (-1).
        std::int64_t beyond_peak;  // available = peak + this; "unknown": -1 available
        bool unknown;
        int status;
    };
    // Exactly the peak runs and one byte less is refused, for both Y schemes. An unknown amount
    // (-1) runs as well.
    const Case cases[] = {{0, 0, false, 0}, {0, -1, false, 41}, {1, 0, false, 0},
                          {1, -1, false, 41}, {1, 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Y_SCHEME " + std::to_string(c.y_scheme) + ", beyond peak " +
                     std::to_string(c.beyond_peak));
        vostik_test::TempDir dir;
        InputParameters p;
        p.NX = 4; p.NY = 3; p.NZ = 1;
        p.DX = p.DY = p.DZ = 1.0;
        p.NB_MEAS = 0; p.COV_TYPE = 1;
        p.SILL = 1.0; p.NUGGET = 0.0; p.SHAPE_PARAM = 0.5;
        p.a1 = 2.0; p.a2 = 2.0; p.a3 = 1.0; p.a1_lower = 0.1;
        p.NMC = 2; p.seed = 7; p.Y_SCHEME = c.y_scheme; p.alpha = 1.5;
        p.OUTPUT_OPTIONS = {1, 0, 1, 1};
        write_input(dir.file("inputdata.dat"), p);
        // The count line says 0 measurements, so the single row after the labels is not a
        // measurement the run needs.
        vostik_test::write_file(dir.file("logconductivity.dat"),
                                "t\r\n0\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n1 0.5 0.5 0.5 0.0 0.0\r\n");
        // A previous run log and a previous output are planted, so the refusal can be shown to
        // leave both in place.
        vostik_test::write_file(dir.file("Debug.info"), "old log\r\n");
        vostik_test::write_file(dir.file("old.out"), "old");
        // The test computes the estimate from the same parameters the engine reads, so the
        // expected byte counts follow the engine's own count.
        const RunMemory memory = run_memory_needs(p);
        // 4 x 3 x 1 cells and 2 realizations: 192 bytes an array.
        EXPECT_EQ(memory.shared[1].bytes, c.y_scheme > 0 ? 384 : 192);
        EngineEnvironment env;
        env.date_text = [] { return std::string("Wed Jul 24 14:16:02 2019"); };
        env.cpu_seconds = [] { return 0.0; };
        env.pause = [](double) {};
        // peak(1) is the need on one thread. -1 stands for an amount the environment cannot tell.
        const std::int64_t available =
            c.unknown ? -1 : static_cast<std::int64_t>(memory.peak(1)) + c.beyond_peak;
        env.memory_available = [available] { return available; };
        int status = -1;
        std::string out, err;
        {
            vostik_test::InDirectory in(dir.path());
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            status = RUN_ENGINE(env);
            err = testing::internal::GetCapturedStderr();
            out = testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(status, c.status);
        // On success G_Fields.out and Grid.out are written and old.out is removed. On refusal it
        // is the reverse.
        EXPECT_EQ(std::filesystem::exists(dir.path() / "G_Fields.out"), c.status == 0);
        EXPECT_EQ(std::filesystem::exists(dir.path() / "Grid.out"), c.status == 0);
        EXPECT_EQ(std::filesystem::exists(dir.path() / "old.out"), c.status != 0);
        if (c.status != 0) {
            // rfind(…, 0) == 0 checks that stderr starts with the header and the needed size.
            EXPECT_EQ(err.rfind("forrtl: severe (41): insufficient virtual memory\n"
                                "the run needs " + bytes_text(memory.peak(1)) + " at once (", 0), 0u) << err;
            EXPECT_NE(err.find("; " + bytes_text(available) + " available\n"), std::string::npos) << err;
            // The estimates come first; nothing of the run after them.
            EXPECT_NE(out.find("Expected RAM memory required:"), std::string::npos) << out;
            EXPECT_EQ(out.find("Generating"), std::string::npos) << out;
            // A refusal never starts a new run log, so the planted one survives unchanged.
            EXPECT_EQ(vostik_test::read_file(dir.file("Debug.info")), "old log\r\n");
        }
    }
}

// What does not fit is named with its size, against the memory available.
TEST(EngineMain, MemoryRefusalNamesWhatDoesNotFit) {
    struct Case {
        std::int32_t nx, ny, nb_meas, y_scheme;
        std::array<std::int32_t, 4> options;
        std::int64_t available;
        std::string detail;
    };
    // 300 × 300 = 90000 cells. The covariance holds 90000 × 90001 / 2 = 4050045000 doubles, which
    // is 32400360000 bytes, shown as 32.4 GB. G and Y double that to 64.8 GB. 2000000000 rows at
    // 68 bytes each make 136.0 GB.
    const Case cases[] = {
        {300, 300, 0, 0, {1, 1, 1, 0}, 21000000000,
         "the covariance of 90000 cells needs 32.4 GB; 21.0 GB available"},
        {300, 300, 0, 1, {0, 1, 0, 0}, 21000000000,
         "the covariances of G and Y for 90000 cells need 64.8 GB; 21.0 GB available"},
        {10, 10, 2000000000, 0, {1, 0, 1, 1}, 4500000000,
         "the measurement table (2000000000 rows) needs 136.0 GB; 4.5 GB available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        vostik_test::TempDir dir;
        InputParameters p;
        p.NX = c.nx; p.NY = c.ny; p.NZ = 1;
        p.DX = p.DY = p.DZ = 1.0;
        p.NB_MEAS = c.nb_meas; p.COV_TYPE = 1;
        p.SILL = 1.0; p.NUGGET = 0.0; p.SHAPE_PARAM = 0.5;
        p.a1 = 2.0; p.a2 = 2.0; p.a3 = 1.0; p.a1_lower = 0.1;
        p.NMC = 2; p.seed = 7; p.Y_SCHEME = c.y_scheme; p.alpha = 1.5;
        p.OUTPUT_OPTIONS = c.options;
        // No logconductivity.dat is written. Status 41 is still expected, so the memory refusal
        // comes before the measurements are read.
        write_input(dir.file("inputdata.dat"), p);
        vostik_test::write_file(dir.file("old.out"), "old");
        vostik_test::write_file(dir.file("x.mat"), "old");
        EngineEnvironment env;
        env.date_text = [] { return std::string("Wed Jul 24 14:16:02 2019"); };
        env.cpu_seconds = [] { return 0.0; };
        bool paused = false;
        // Recording any call to pause shows that the refusal comes before the run's pause.
        env.pause = [&paused](double) { paused = true; };
        const std::int64_t available = c.available;
        env.memory_available = [available] { return available; };
        int status = -1;
        std::string err;
        {
            vostik_test::InDirectory in(dir.path());
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            status = RUN_ENGINE(env);
            err = testing::internal::GetCapturedStderr();
            testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(status, 41);
        // The refusal text must start stderr exactly: the header, the detail, then the line saying
        // nothing changed.
        EXPECT_EQ(err.rfind("forrtl: severe (41): insufficient virtual memory\n" + c.detail +
                                "\nNothing has been run; no file has been changed.\n",
                            0),
                  0u)
            << err;
        EXPECT_FALSE(paused);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "old.out"));
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "x.mat"));
        // No run log was planted here, and the refusal creates none.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Debug.info"));
    }
}

TEST(EngineMain, ByteCountsInDecimalUnits) {
    // Singular and plural byte counts are spelled out below 1000.
    EXPECT_EQ(bytes_text(0), "0 bytes");
    EXPECT_EQ(bytes_text(1), "1 byte");
    EXPECT_EQ(bytes_text(999), "999 bytes");
    EXPECT_EQ(bytes_text(1000), "1.0 KB");
    // 999960 bytes is 999.96 KB, which rounds to 1000.0 KB and so moves up to the next unit: 1.0
    // MB.
    EXPECT_EQ(bytes_text(999960), "1.0 MB");
    EXPECT_EQ(bytes_text(32400360000), "32.4 GB");
    // 2^80 is about 1.209 × 10^24 bytes, shown as 1.2 YB. The wide integer type carries the value
    // past 64 bits.
    EXPECT_EQ(bytes_text(WideInteger{1} << 80), "1.2 YB");
}
