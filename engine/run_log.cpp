/*
 * Formats the size estimates on the console and the text of the run log. Every line goes through
 * WRITE_TEXT on a TextFile. Parameter labels are padded with dots to a fixed column, so each value
 * lands in a 25-character field at the same place. OPEN_RUN_LOG creates the log on DEBUG_UNIT,
 * writes the start block and flushes it while signals are held. WRITE_RUN_LOG_END later appends
 * the end lines to that same open file, so OPEN_RUN_LOG must come first. DATE_STAMP shapes the
 * date text for both the starting and ending stamps.
 */
#include "engine/run_log.h"

#include <fcntl.h>

#include <cstdint>
#include <cstdio>

#include "fileio/interrupt.h"
#include "fileio/open_file_table.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

using fileio::TextFile;
using fileio::WRITE_TEXT;

// Five blanks that lead every echo and end line, after any line breaks.
constexpr const char* INDENT = "     ";

// Bytes of disk reserved for the run log beyond its start.
constexpr off_t RUN_LOG_RESERVE = 64 * 1024;

// The parameter's name, a blank, dots up to column 78 and " : ".
std::string label(std::string_view name) {
    std::string s(name);
    s += ' ';
    // Names of 77 characters or more get no dots. A 26-character name plus its blank is 27 long
    // and gets 51 dots, so " : " follows column 78 and the value starts at column 87 after the
    // indent.
    if (s.size() < 78) s.append(78 - s.size(), '.');
    s += " : ";
    return s;
}

void integer_line(TextFile& f, std::string_view name, std::int64_t v) {
    // The integer is right-aligned in 25 characters after the dotted label.
    WRITE_TEXT(f).LITERAL(INDENT).LITERAL(label(name)).INTEGER_FIELD(25, v);
}

void real_line(TextFile& f, std::string_view name, double v) {
    // The real is written in exponent form, 25 wide with 10 digits after the point.
    WRITE_TEXT(f).LITERAL(INDENT).LITERAL(label(name)).EXPONENT_FIELD(25, 10, v);
}

void heading(TextFile& f, std::string_view title, std::string_view underline) {
    // A line break before the title puts an empty line above each block.
    WRITE_TEXT(f).LINE_BREAK().LITERAL(INDENT).LITERAL(title).LINE_BREAK().LITERAL(INDENT).LITERAL(
        underline);
    // A WRITE_TEXT with nothing in it gives the empty line under the underline.
    WRITE_TEXT(f);
}

std::string dashes(int n, bool trailing_blank) {
    // For example, dashes(25, true) is 25 dashes and a blank, 26 characters in all.
    std::string s(static_cast<std::size_t>(n), '-');
    if (trailing_blank) s += ' ';
    return s;
}

// 12 columns, or as many as a larger estimate needs (a valid run prints no
// field of asterisks).
int estimate_width(double kilobytes) {
    char buf[400];
    // Even the largest double prints as about 309 digits under %.0f, so 400 bytes hold it. The dot
    // is counted with the digits: 123456789012 KB gives "123456789012.", 13 characters, so the
    // width becomes 13.
    const int n = std::snprintf(buf, sizeof buf, "%.0f.", kilobytes);
    return n > 12 ? n : 12;
}

void estimate_line(TextFile& c, std::string_view label20, double kilobytes) {
    WRITE_TEXT(c).TEXT_FIELD(20, label20).FIXED_FIELD(estimate_width(kilobytes), 0, kilobytes).LITERAL(" KB");
}

}  // namespace

std::string DATE_STAMP(std::string_view d) {
    std::string t(d.substr(0, 24));
    // A shorter date text is padded with blanks to 24 characters, so every substr below stays in
    // range.
    t.resize(24, ' ');
    // The fields are taken by position: day name 0-2, month 4-6, day 8-9, time 11-18, year 20-23.
    return t.substr(0, 3) + "  " + t.substr(8, 2) + "-" + t.substr(4, 3) + "-" + t.substr(20, 4) +
           "  " + t.substr(11, 8);
}

std::string MODEL_LABEL(std::int32_t cov_type) {
    const char* name = "Model not recognized";
    switch (cov_type) {
        case 1: name = "Exponential"; break;
        case 3: name = "Spherical"; break;
        case 4: name = "Gaussian"; break;
        case 5: name = "Mat\xE9rn"; break;
        case 6: name = "TPV - exponential modes"; break;
        case 7: name = "TPV - Gaussian modes"; break;
        default: break;
    }
    std::string s(25, ' ');
    const std::string_view n(name);
    // The name is right-aligned in the first 25 blanks. "Gaussian" (8 characters) fills 17 to 24.
    // Every name here fits in 25.
    s.replace(25 - n.size(), n.size(), n);
    // The blanks after the name bring the label to 55 characters.
    s.resize(55, ' ');
    return s;
}

std::string SILL_LABEL(std::int32_t cov_type) {
    // Each result is 15 characters. With the 63 dots added in WRITE_RUN_LOG_START, the sill label
    // reaches 78 columns, the same as label().
    if (cov_type >= 1 && cov_type <= 5) return "Variogram sill ";
    if (cov_type == 6 || cov_type == 7) return "A parameter ...";
    return std::string(15, ' ');
}

void WRITE_SIZE_ESTIMATES(TextFile& c, const InputParameters& p) {
    fileio::RoutineScope scope("WRITE_SIZE_ESTIMATES", __FILE__);
    const std::int64_t N = p.cell_count();
    // NMC is widened before the products, so the realization count is formed in 64 bits.
    const std::int64_t S = std::int64_t{p.NMC} * p.NZ * p.NX * p.NY + 2;
    const double n2 = static_cast<double>(N + 2);
    // The packed triangle of an N by N matrix, in doubles. For N = 100 it is 5050 + 2 = 5052.
    const double packed = static_cast<double>(N) * static_cast<double>(N + 1) * 0.5 + 2.0;
    const double s = static_cast<double>(S);
    const auto& o = p.OUTPUT_OPTIONS;

    WRITE_TEXT(c).LITERAL("Expected output files size:");
    // Grid.out: an integer quotient.
    estimate_line(c, "Grid.out:           ", static_cast<double>((70 * N + 140) / 1024));
    static const char* const mean[] = {"Mean_G.out:         ", "Mean_G_unfmt.out:   ", "Mean_G.mat:         "};
    static const char* const cov[] = {"Cov_GG.out:         ", "Cov_GG_unfmt.out:   ", "Cov_GG.mat:         "};
    static const char* const var[] = {"Var_G.out:          ", "Var_G_unfmt.out:    ", "Var_G.mat:          "};
    static const char* const fields[] = {"G_Fields.out:       ", "G_Fields_unfmt.out: ", "G_Fields.mat:       "};
    // Options 1 to 3 pick the ASCII, unformatted or .mat name. Any other value, 0 among them,
    // writes no line for that file.
    auto chosen = [](std::int32_t v) { return v >= 1 && v <= 3; };
    // An ASCII value costs 40 bytes, a binary one 8. For N = 100 and option 1: 102 * 40 / 1024 ≈
    // 3.98 KB.
    if (chosen(o[0])) estimate_line(c, mean[o[0] - 1], n2 * (o[0] == 1 ? 40.0 : 8.0) / 1024.0);
    if (chosen(o[1])) estimate_line(c, cov[o[1] - 1], packed * 42.0 / 1024.0);
    if (chosen(o[2])) estimate_line(c, var[o[2] - 1], n2 * (o[2] == 1 ? 40.0 : 8.0) / 1024.0);
    // Realizations cost 52 bytes each in ASCII and 8 otherwise, counted over S values.
    if (chosen(o[3])) estimate_line(c, fields[o[3] - 1], s * (o[3] == 1 ? 52.0 : 8.0) / 1024.0);
    WRITE_TEXT(c);
    const double fields_kb = s * 8.0 / 1024.0;
    // A covariance option above 0 adds three packed matrices of doubles, divided here by 1000. For
    // N = 100 that is 5052 * 24 / 1000 ≈ 121 KB on top of the fields.
    const double memory = o[1] > 0 ? packed * 3.0 * 8.0 / 1000.0 + fields_kb : fields_kb;
    WRITE_TEXT(c).LITERAL("Expected RAM memory required: ").FIXED_FIELD(estimate_width(memory), 0, memory).LITERAL(" KB");
    WRITE_TEXT(c);
}

void WRITE_RUN_LOG_START(TextFile& f, const InputParameters& p, std::string_view date_text) {
    WRITE_TEXT(f).LINE_BREAK().LITERAL(INDENT).LITERAL("Starting time ........: ").TEXT_FIELD(
        DATE_STAMP(date_text));

    heading(f, "MESH DIMENSIONS", dashes(15, false));
    integer_line(f, "Number of elements along x", p.NX);
    integer_line(f, "Number of elements along y", p.NY);
    integer_line(f, "Number of elements along z", p.NZ);
    real_line(f, "Element size along x", p.DX);
    real_line(f, "Element size along y", p.DY);
    real_line(f, "Element size along z", p.DZ);

    heading(f, "CONDITIONAL SIMULATION", dashes(22, false));
    integer_line(f, "Number of G measurements", p.NB_MEAS);

    heading(f, "INPUT COVARIANCE FUNCTION ", dashes(25, true));
    WRITE_TEXT(f).LITERAL(INDENT).LITERAL(label("Covariance model")).TEXT_FIELD(25, MODEL_LABEL(p.COV_TYPE));
    {
        // The 15-character sill label and 63 dots line up with label()'s 78 columns.
        std::string sill = SILL_LABEL(p.COV_TYPE) + std::string(63, '.') + " : ";
        WRITE_TEXT(f).LITERAL(INDENT).LITERAL(sill).EXPONENT_FIELD(25, 10, p.SILL);
    }
    real_line(f, "Nugget effect", p.NUGGET);
    // Only model 5 echoes SHAPE_PARAM as the Matérn shape. Models 6 and 7 echo it as 2H, and the
    // others do not echo it at all.
    if (p.COV_TYPE == 5) real_line(f, "Mat\xE8rn shape parameter", p.SHAPE_PARAM);
    if (p.COV_TYPE > 5) real_line(f, "2H parameter", p.SHAPE_PARAM);
    real_line(f, "Correlation length along x", p.a1);
    real_line(f, "Correlation length along y", p.a2);
    real_line(f, "Correlation length along z", p.a3);
    // The two TPV models (6 and 7) also have a lower correlation length.
    if (p.COV_TYPE > 5) {
        real_line(f, "Lower correlation length", p.a1_lower);
        WRITE_TEXT(f).LITERAL(INDENT).LITERAL(
            "(Anisotropy for lower correlation lengths will be kept equal to the anisotropy");
        WRITE_TEXT(f).LITERAL(INDENT).LITERAL(" associated with the upper correlation lengths");
    }
    real_line(f, "Anisotropy angle 1 (azimuth)", p.theta_1);
    real_line(f, "Anisotropy angle 2 (dip)", p.theta_2);
    real_line(f, "Anisotropy angle 3 (third degree of freedom)", p.theta_3);

    heading(f, "MONTE CARLO INPUT PARAMETERS", dashes(28, true));
    integer_line(f, "Number of Monte Carlo runs (NMC)", p.NMC);
    integer_line(f, "Seed value", p.seed);

    heading(f, "Y FIELD INPUT PARAMETERS", dashes(23, true));
    integer_line(f, "Option for generating Y fields (0: no; >0: yes)", p.Y_SCHEME);
    real_line(f, "Alpha parameter", p.alpha);

    heading(f, "SAVING PARAMETERS", dashes(16, true));
    integer_line(f, "Option for saving Y and G mean fields", p.OUTPUT_OPTIONS[0]);
    integer_line(f, "Option for saving Y and G covariance matrices", p.OUTPUT_OPTIONS[1]);
    integer_line(f, "Option for saving Y and G variance fields", p.OUTPUT_OPTIONS[2]);
    integer_line(f, "Option for saving Y and G realizations", p.OUTPUT_OPTIONS[3]);
    WRITE_TEXT(f).LITERAL(INDENT).LITERAL(
        "(0: no; 1: ASCII file; 2: unformatted file; 3: matlab .mat file)");
}

void OPEN_RUN_LOG(const InputParameters& p, std::string_view date_text) {
    fileio::RoutineScope scope("OPEN_RUN_LOG", __FILE__);
    // From the removal of the previous log until the start of this one is on
    // the disk and the log is known as the run log, a signal waits: the run
    // it ends then leaves its start and the reason, never an empty file.
    const fileio::HeldSignals held;
    // A new file: a link of the name is removed, never written through.
    TextFile& log = fileio::OPEN_TEXT_FILE(DEBUG_UNIT, RUN_LOG_NAME, fileio::FileStatus::REPLACE);
    // The file becomes the run log while signals are still held.
    log.mark_run_log();
    // Room on the disk for the lines that tell how the run ended, taken now
    // that the disk still has it; the file keeps its size.
    (void)::fallocate(log.output().fd(), FALLOC_FL_KEEP_SIZE, 0, RUN_LOG_RESERVE);
    WRITE_RUN_LOG_START(log, p, date_text);
    // The start is on the disk before anything else of the run happens.
    log.flush();
}

void WRITE_RUN_LOG_END(TextFile& log, TextFile& console, double elapsed_minutes,
                       std::string_view date_text) {
    WRITE_TEXT(log).LINE_BREAK().LINE_BREAK().LINE_BREAK().LINE_BREAK().LITERAL(INDENT).LITERAL(
        "Normal Termination of the simulation");
    // FIXED_FIELD(9, 2) shows 1.5 minutes as "     1.50".
    WRITE_TEXT(log).LINE_BREAK().LITERAL(INDENT).LITERAL("Elapsed Time:").FIXED_FIELD(
        9, 2, elapsed_minutes).LITERAL(" min");
    WRITE_TEXT(log).LINE_BREAK().LITERAL(INDENT).LITERAL("Ending time ...........: ").TEXT_FIELD(
        DATE_STAMP(date_text));
    // The console gets only the elapsed time, not the termination or ending lines.
    WRITE_TEXT(console).LINE_BREAK().LITERAL(INDENT).LITERAL("Elapsed Time:").FIXED_FIELD(
        9, 2, elapsed_minutes).LITERAL(" min");
}

}  // namespace vostik
