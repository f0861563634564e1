/*
 * Reads the ten data lines of the parameter input into InputParameters, from a file or from a text
 * in memory, through one record reader shared by both. Each data line becomes a fixed-column
 * reader whose fields are taken in call order. READ_INPUT runs the reading, then VALIDATE_INPUT,
 * then the console size estimates. OPEN_REGULAR_INPUT opens an input and refuses it by the kind
 * the opening reports.
 */
#include "engine/read_input.h"

#include "engine/run_log.h"
#include "engine/validate_input.h"
#include "fileio/failure.h"
#include "fileio/fixed_column_read.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

void APPLY_OUTPUT_OPTION_RULE(std::array<std::int32_t, 4>& o) {
    // The covariance is tested first, so when both are positive o[0] takes o[1]: {0, 2, 3, x}
    // gives o[0] = 2, and the next line then does nothing since o[0] is no longer 0; {0, 0, 3, x}
    // gives 3.
    if (o[1] > 0 && o[0] == 0) o[0] = o[1];
    if (o[2] > 0 && o[0] == 0) o[0] = o[2];
}

void READ_INPUT_FILE(InputParameters& p, std::string_view name) {
    fileio::RoutineScope scope("READ_INPUT_FILE", __FILE__);
    fileio::TextFile& f =
        OPEN_REGULAR_INPUT(INPUT_UNIT, name, "Nothing has been run; no file has been changed.");
    READ_INPUT_RECORDS(p, f);
    fileio::CLOSE_FILE(INPUT_UNIT);
}

void READ_INPUT_TEXT(InputParameters& p, std::string_view text) {
    // f holds the in-memory file only for this call.
    const auto f = fileio::TextFile::READ_FROM_TEXT(text, INPUT_UNIT, INPUT_FILE_NAME);
    READ_INPUT_RECORDS(p, *f);
}

void READ_INPUT_RECORDS(InputParameters& p, fileio::TextFile& f) {
    using fileio::FixedColumnReader;
    // Counts the data lines asked for, including one that fails: when a file has seven data lines,
    // the eighth request finds the end with data_line = 8 and reports "ends after 7".
    int data_line = 0;
    auto next = [&]() {
        ++data_line;
        std::string text;
        try {
            text = READ_DATA_LINE(f);
        } catch (const fileio::RunTimeError& e) {
            // Only the end of the file gets the detail; every other error passes on unchanged.
            if (e.number() != fileio::END_OF_FILE) throw;
            throw e.with_detail(std::string(f.name()) + " ends after " +
                                std::to_string(data_line - 1) +
                                " data lines; ten are needed (lines holding \"%\" are comments)");
        }
        FixedColumnReader r(text);
        // records_read counts every line, comments included, and data_line counts data lines only,
        // so the context names both.
        r.set_context(std::string(f.name()) + ", line " + std::to_string(f.records_read()) +
                      " (data line " + std::to_string(data_line) + ")");
        return r;
    };
    {
        auto r = next();
        // The reader takes no column argument, so the order of these calls fixes which columns
        // each parameter takes.
        p.NX = r.INTEGER_FIELD(10, "NX");
        p.NY = r.INTEGER_FIELD(10, "NY");
        p.NZ = r.INTEGER_FIELD(10, "NZ");
    }
    {
        auto r = next();
        p.DX = r.FIXED_FIELD(10, 0, "DX");
        p.DY = r.FIXED_FIELD(10, 0, "DY");
        p.DZ = r.FIXED_FIELD(10, 0, "DZ");
    }
    // A one-field line reads from a temporary reader; the rest of the line is never looked at.
    p.NB_MEAS = next().INTEGER_FIELD(10, "NB_MEAS");
    p.COV_TYPE = next().INTEGER_FIELD(10, "COV_TYPE");
    {
        auto r = next();
        p.SILL = r.FIXED_FIELD(10, 0, "SILL");
        p.NUGGET = r.FIXED_FIELD(10, 0, "NUGGET");
        p.SHAPE_PARAM = r.FIXED_FIELD(10, 0, "SHAPE_PARAM");
    }
    {
        auto r = next();
        p.a1 = r.FIXED_FIELD(10, 0, "a1");
        p.a2 = r.FIXED_FIELD(10, 0, "a2");
        p.a3 = r.FIXED_FIELD(10, 0, "a3");
        p.a1_lower = r.FIXED_FIELD(10, 0, "a1_lower");
    }
    {
        auto r = next();
        p.theta_1 = r.FIXED_FIELD(10, 0, "theta_1");
        p.theta_2 = r.FIXED_FIELD(10, 0, "theta_2");
        p.theta_3 = r.FIXED_FIELD(10, 0, "theta_3");
    }
    {
        auto r = next();
        p.NMC = r.INTEGER_FIELD(10, "NMC");
        // The seed takes a field twice as wide as the others on its line.
        p.seed = r.INTEGER_FIELD(20, "seed");
    }
    {
        auto r = next();
        p.Y_SCHEME = r.INTEGER_FIELD(10, "Y_SCHEME");
        p.alpha = r.FIXED_FIELD(10, 0, "alpha");
    }
    {
        auto r = next();
        const char* names[4] = {"OUTPUT_OPTIONS(1) (mean)", "OUTPUT_OPTIONS(2) (covariance)",
                                "OUTPUT_OPTIONS(3) (variance)", "OUTPUT_OPTIONS(4) (realizations)"};
        for (int i = 0; i < 4; ++i) p.OUTPUT_OPTIONS[static_cast<std::size_t>(i)] = r.INTEGER_FIELD(10, names[i]);
    }
    // Applied once all ten lines are read, so VALIDATE_INPUT sees the adjusted options.
    APPLY_OUTPUT_OPTION_RULE(p.OUTPUT_OPTIONS);
}

}  // namespace vostik

namespace vostik {

void READ_INPUT(InputParameters& p) {
    fileio::RoutineScope scope("READ_INPUT", __FILE__);
    READ_INPUT_FILE(p);
    // A refused input throws here, so the size estimates are written only for an accepted input.
    VALIDATE_INPUT(p);
    WRITE_SIZE_ESTIMATES(fileio::CONSOLE(), p);
}

std::string READ_DATA_LINE(fileio::TextFile& file) {
    fileio::RoutineScope scope("READ_DATA_LINE", __FILE__);
    for (;;) {
        std::string_view record = file.READ_RECORD();
        std::string line(record.substr(0, DATA_LINE_WIDTH));
        line.resize(DATA_LINE_WIDTH, ' ');
        if (line.find('%') == std::string::npos) return line;
    }
}

fileio::TextFile& OPEN_REGULAR_INPUT(int unit, std::string_view name, std::string_view outcome) {
    // An in-out kind: OPEN_TEXT_INPUT reports in it what it opened, and a null return means that
    // kind was refused.
    fileio::FileKind kind = fileio::FileKind::REGULAR;
    if (fileio::TextFile* f = fileio::OPEN_TEXT_INPUT(unit, name, kind)) return *f;
    throw fileio::ProgramStop(INPUT_REFUSED_STATUS,
                              std::string(fileio::TRIM_FILE_NAME(name)) + " is " +
                                  std::string(fileio::FILE_KIND_TEXT(kind)) +
                                  "; it must be a regular text file\n" + std::string(outcome));
}

}  // namespace vostik
