// The run button "Vostik": the form becomes the project, the project is
// checked, written to the project file and to inputdata.dat, and the
// generator runs on it.
#include "fileio/failure.h"
#include "fileio/open_file_table.h"
#include "fileio/text_file.h"
#include "frontend/generator_outcome.h"
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

// The last answer to "Number of MC runs:", the default of the next press.
// Longer than any whole number, so an answer is never cut.
std::string NMC_ANSWER(80, ' ');

constexpr int INPUT_UNIT = 20;

// The index among input_file_lines of the line holding Y_SCHEME and alpha;
// the two values are echoed on the console just before it is written.
constexpr std::size_t Y_SCHEME_LINE = 27;

FormValues read_form(std::int32_t cov_type) {
    const MYDATA::FormIds& ids = MYDATA::FORM_IDS;
    FormValues f;
    f.XMAX = kit::gwgflt(ids.XMAX);
    f.NX = kit::gwgint(ids.NX);
    f.YMAX = kit::gwgflt(ids.YMAX);
    f.NY = kit::gwgint(ids.NY);
    f.ZMAX = kit::gwgflt(ids.ZMAX);
    f.NZ = kit::gwgint(ids.NZ);
    f.theta_1 = kit::gwgflt(ids.ANGLES[0]);
    f.theta_2 = kit::gwgflt(ids.ANGLES[1]);
    f.theta_3 = kit::gwgflt(ids.ANGLES[2]);
    f.second[0] = kit::gwgflt(ids.SECOND[0]);
    f.second[1] = kit::gwgflt(ids.SECOND[1]);
    f.third[0] = kit::gwgflt(ids.THIRD[0]);
    f.third[1] = kit::gwgflt(ids.THIRD[1]);
    // The Matern form has two fields in its third row.
    if (cov_type != 5) f.third[2] = kit::gwgflt(ids.THIRD[2]);
    f.alpha = kit::gwgflt(ids.ALPHA);
    f.box = kit::gwgbox(ids.Y_BOX);
    return f;
}

// Writes the 32 lines of `p` with a seed from the clock to `file_name`.
void write_input_file(const std::string& file_name, ProjectParameters& p) {
    p.seed = CLOCK_SEED();
    const std::vector<std::string> lines = input_file_lines(p, p.seed);
    fileio::TextFile& f = fileio::OPEN_TEXT_FILE(INPUT_UNIT, file_name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == Y_SCHEME_LINE) fileio::FREE_FORMAT_LINE().integer(p.Y_SCHEME).real(p.alpha);
        fileio::WRITE_TEXT(f).TEXT_FIELD(lines[i]);
    }
    fileio::CLOSE_FILE(INPUT_UNIT);
}

}  // namespace

void RUN_QZ() {
    ProjectParameters p = project_from_shared();
    const RunCheck check = check_form(read_form(p.COV_TYPE), p);
    if (!check.passed) {
        // The form stays as the user left it; nothing is written or started.
        report_refusal(check);
        return;
    }

    print_console_text("....... QZ Data ...................");
    print_console_lines(PROJECT_SUMMARY(p, true));

    kit::dwgtxt("Number of MC runs:", NMC_ANSWER);
    const RunCheck count = read_run_count(NMC_ANSWER, p.NMC);
    if (!count.passed) {
        report_refusal(count);
        return;
    }

    set_written_lengths(p);
    project_to_shared(p);
    const std::string project_file = project_file_name(shared_project_name());
    std::string writing = project_file;
    try {
        print_console_text(" ... Saved to:" + project_file);
        write_input_file(project_file, p);
        writing = "inputdata.dat";
        write_input_file(writing, p);
    } catch (const fileio::RunTimeError& e) {
        fileio::CLOSE_FILE(INPUT_UNIT);
        MYGLOB::seed = p.seed;
        print_console_text(e.what());
        kit::dwgmsg("Cannot write " + writing + ": " + e.what() + "; the generator was not started");
        return;
    }
    MYGLOB::seed = p.seed;

    print_console_text(" Call generator ...");
    const GeneratorResult run = start_generator(generator_program());
    print_console_text(" End generator ...");
    if (run.succeeded()) {
        record_generator_outcome("");
        kit::dwgmsg("End of field generation !");
        MYDATA::GENERATOR_HAS_RUN = true;
    } else {
        // Its output files are missing or stale: the plots must not read them.
        MYDATA::GENERATOR_HAS_RUN = false;
        const std::string failure = generator_failure_message(run);
        record_generator_outcome(failure);
        kit::dwgmsg(failure);
    }
}

}  // namespace vostik
