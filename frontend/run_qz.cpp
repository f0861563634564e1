// The run button "Vostik": the form becomes the project, the project is
// checked, written to the project file and to inputdata.dat, and the
// generator runs on it while the window shows how far it has come.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input_parameters.h"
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

// The index among input_file_lines of the line holding Y_SCHEME and alpha;
// the two values are echoed on the console just before it is written.
constexpr std::size_t Y_SCHEME_LINE = 27;

}  // namespace

int form_field_id(FormField field) {
    const MYDATA::FormIds& ids = MYDATA::FORM_IDS;
    switch (field) {
        case FormField::XMAX: return ids.XMAX;
        case FormField::NX: return ids.NX;
        case FormField::YMAX: return ids.YMAX;
        case FormField::NY: return ids.NY;
        case FormField::ZMAX: return ids.ZMAX;
        case FormField::NZ: return ids.NZ;
        case FormField::THETA_1: return ids.ANGLES[0];
        case FormField::THETA_2: return ids.ANGLES[1];
        case FormField::THETA_3: return ids.ANGLES[2];
        case FormField::SECOND_1: return ids.SECOND[0];
        case FormField::SECOND_2: return ids.SECOND[1];
        case FormField::THIRD_1: return ids.THIRD[0];
        case FormField::THIRD_2: return ids.THIRD[1];
        case FormField::THIRD_3: return ids.THIRD[2];
        case FormField::ALPHA: return ids.ALPHA;
    }
    return 0;
}

namespace {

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

    for (std::size_t i = 0; i < FORM_FIELD_COUNT; ++i) {
        const auto field = static_cast<FormField>(i);
        if (field == FormField::THIRD_3 && cov_type == 5) continue;
        f.text[i] = kit::field_text(form_field_id(field));
    }
    return f;
}

// Writes the 32 lines of `p` with a seed from the clock to `file_name`, each
// ended by CR LF, replacing what the file held. Empty on success, else the
// system's reason.
std::string write_input_file(const std::string& file_name, ProjectParameters& p) {
    p.seed = CLOCK_SEED();
    const std::vector<std::string> lines = input_file_lines(p, p.seed);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == Y_SCHEME_LINE) fileio::FREE_FORMAT_LINE().integer(p.Y_SCHEME).real(p.alpha);
        text += lines[i] + "\r\n";
    }
    const int fd = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t k = ::write(fd, data, left);
        if (k < 0) {
            if (errno == EINTR) continue;
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return reason;
        }
        data += k;
        left -= static_cast<std::size_t>(k);
    }
    if (::close(fd) != 0 && errno != EINTR) return std::strerror(errno);
    return std::string();
}

// The run's status on the main form, under the parameter panel: a line that
// says what the generator does and how long it has run, and a progress bar.
// Made at the first run of a form and kept for its later runs (a new form
// covers it and gets its own).
struct RunPanel {
    int form = -1;  // the button column of the form it belongs to
    int status = 0, bar = 0;
};

RunPanel& run_panel() {
    static RunPanel panel;
    const MYDATA::WindowIds& win = MYDATA::WINDOW_IDS;
    if (panel.form != win.BUTTON_COLUMN) {
        panel.form = win.BUTTON_COLUMN;
        kit::swgwin(10, 612, 440, 55);
        const int box = kit::wgbas(win.PANEL_PARENT, "VERT");
        panel.status = kit::wglab(box, " ");
        kit::swgclr(0.0f, 0.0f, 1.0f, "PBAR");
        panel.bar = kit::wgpbar(box, 0.0f, 1.0f, 0.01f);
    }
    return panel;
}

// What the status line says while the generator runs.
std::string running_text(const GeneratorProgress& progress, double seconds) {
    const std::string time = " (" + elapsed_text(seconds, false) + ")";
    if (progress.total <= 0) return "Generator started" + time;
    if (progress.done == 0) return "Generating " + std::to_string(progress.total) + " realizations" + time;
    return "Field " + std::to_string(progress.done) + " out of " + std::to_string(progress.total) + time;
}

// The message of a failed run, set right about the files: the generator
// speaks for itself when it says that no file has been changed, but the
// front end wrote the project file and inputdata.dat before starting it.
std::string files_of_failed_run(std::string failure, const std::string& project_file) {
    const std::string unchanged = "no file has been changed";
    for (std::size_t at = failure.find(unchanged); at != std::string::npos;
         at = failure.find(unchanged, at + unchanged.size()))
        failure.insert(at + unchanged.size(), " by the generator");
    return failure + "\nBefore starting the generator, the front end saved the project to " + project_file +
           " and wrote " + INPUT_FILE_NAME + ".";
}

}  // namespace

std::string working_folder() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string(".") : here.string();
}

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

    // Cancel ends the press: nothing is written, the generator does not run
    // and the previous run's outputs stay.
    if (!kit::dwgtxt("Number of MC runs:", NMC_ANSWER)) return;
    RunCheck count = read_run_count(NMC_ANSWER, p.NMC);
    if (count.passed) count = check_run_count(p);
    if (!count.passed) {
        report_refusal(count);
        return;
    }

    set_written_lengths(p);
    project_to_shared(p);
    const std::string project_file = project_file_name(shared_project_name());
    print_console_text(" ... Saved to:" + project_file);
    std::string reason = write_input_file(project_file, p);
    if (!reason.empty()) {
        MYGLOB::seed = p.seed;
        print_console_text(" ... Nothing saved: " + project_file + " could not be written (" + reason + ")");
        kit::show_warning("Cannot write " + project_file + " in the folder " + working_folder() + ": " + reason +
                          ". Nothing was saved and the generator was not started.");
        return;
    }
    reason = write_input_file(INPUT_FILE_NAME, p);
    MYGLOB::seed = p.seed;
    if (!reason.empty()) {
        print_console_text(std::string(" ... ") + INPUT_FILE_NAME + " not written (" + reason + ")");
        kit::show_warning("The project was saved to " + project_file + ", but " + INPUT_FILE_NAME +
                          " cannot be written in the folder " + working_folder() + ": " + reason +
                          ". The generator was not started.");
        return;
    }

    // The run: modal, as every routine of the window, but the window stays
    // painted and shows how far the generator has come.
    print_console_text(" Call generator ...");
    RunPanel& panel = run_panel();
    GeneratorProgress progress;
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto show = [&] {
        kit::set_widget_text(panel.status, running_text(progress, seconds()));
        const double fraction =
            progress.total > 0 ? static_cast<double>(progress.done) / static_cast<double>(progress.total) : 0.0;
        kit::swgval(panel.bar, static_cast<float>(fraction));
    };
    GeneratorResult run;
    double took = 0.0;
    {
        kit::BusyWindow busy;
        show();
        busy.keep_painted();
        GeneratorWatch watch;
        watch.console_line = [&](const std::string& line) {
            if (read_progress_line(line, progress)) show();
        };
        watch.waiting = [&] {
            kit::set_widget_text(panel.status, running_text(progress, seconds()));
            busy.keep_painted();
        };
        run = start_generator(generator_program(), watch);
        took = seconds();
    }
    print_console_text(" End generator ...");
    if (run.succeeded()) {
        const std::string done = end_of_run_text(p.NMC, p.OUTPUT_OPTIONS[3], took);
        kit::set_widget_text(panel.status, done);
        kit::swgval(panel.bar, 1.0f);
        record_successful_run(shared_project_name(), p.seed);
        kit::dwgmsg("End of field generation !\n" + done);
        MYDATA::GENERATOR_HAS_RUN = true;
    } else {
        // Its output files are missing or stale: the plots must not read them.
        MYDATA::GENERATOR_HAS_RUN = false;
        kit::set_widget_text(panel.status, "The generator failed after " + elapsed_text(took, true));
        const std::string failure = files_of_failed_run(generator_failure_message(run), project_file);
        record_generator_outcome(failure);
        kit::show_warning(failure);
    }
}

}  // namespace vostik
