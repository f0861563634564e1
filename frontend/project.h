#pragma once
// A project as the front end holds it: the parameters of one generator run,
// with the model parameters in slots of their own (the Matern scale and shape,
// the TPV cut-off lengths and Hurst exponent besides the correlation lengths),
// and the plain routines that create, check and reopen a project and turn it
// into the 32 lines that the generator reads. Nothing here touches a widget:
// the menu and button callbacks read the form, call these routines and show
// their messages.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/console_lines.h"

namespace vostik {

struct ProjectParameters {
    std::int32_t NX = 0, NY = 0, NZ = 0;     // cells along x, y, z
    float XMAX = 0, YMAX = 0, ZMAX = 0;      // domain lengths
    float DX = 0, DY = 0, DZ = 0;            // cell sizes
    std::int32_t NB_MEAS = 0;                // measurements of G (kept, never edited)
    std::int32_t COV_TYPE = 0;               // 1, 3, 4, 5, 6, 7
    float SILL = 0;                          // sill, or TPV coefficient A
    float SILL_2 = 0;                        // second slot of the sill (Matern, TPV, variogram)
    float NUGGET = 0;
    float a1 = 0, a2 = 0, a3 = 0;            // correlation lengths
    float MATERN_SCALE = 0, MATERN_SHAPE = 0;
    float LOWER_CUT = 0, UPPER_CUT = 0, HURST = 0;
    float theta_1 = 0, theta_2 = 0, theta_3 = 0;  // anisotropy angles, degrees
    std::int32_t NMC = 0;                    // number of realizations
    std::int32_t seed = 0;
    std::int32_t Y_SCHEME = 0;               // 0 Gaussian, 1 Sub-Gaussian
    float alpha = 0;
    std::array<std::int32_t, 4> OUTPUT_OPTIONS{2, 2, 2, 2};  // mean, cov, var, realizations
};

// ---------------------------------------------------------------- new project

// The covariance models offered by "New project", in the order of the list.
inline constexpr const char* MODEL_LIST =
    " Exponential | Spherical | Gaussian | Matern | TPV_exp | TPV_gauss ";

// COV_TYPE of item `item` (from 1) of MODEL_LIST: 1 for item 1, item + 1 for
// the others (there is no code 2).
std::int32_t MODEL_CODE_OF_ITEM(std::int32_t item);

// The defaults of a new project of model `cov_type`. DX, DY, DZ and seed keep
// their values: the run computes them.
void new_project_defaults(ProjectParameters& p, std::int32_t cov_type);

// The answer of the "Project name " dialog as the project name: the part of
// the answer before its first blank, cut to 30 bytes (never inside a UTF-8
// character), so an answer that begins with a blank gives the empty name
// (project file ".proj"). A name is a plain file name of
// the working directory: one holding "/", and the names "." and "..", are
// refused with `message` saying so.
struct ProjectNameResult {
    bool accepted = false;
    std::string name;     // FILE_NAME(1:FILE_NAME_LEN)
    std::string message;  // why the name was refused
};
inline constexpr std::size_t MY_FILE_LENGTH = 30;
inline constexpr std::size_t FILE_NAME_LENGTH = 50;
ProjectNameResult project_name_from_answer(const std::string& answer);

// The start of `text` that takes at most `max_bytes` bytes and ends before a
// whole UTF-8 character: `text` itself when it is short enough.
std::string utf8_prefix(const std::string& text, std::size_t max_bytes);

// The project name of a path chosen in the "Existing project" file dialog:
// the text between the last "/" and the last point of the file name (a file
// named ".proj" is the project with the empty name). A project lives in the
// working directory: it is read from there under that name, whatever
// extension the chosen path has, and its runs save it there. A file chosen in
// another folder is refused by "Existing project" when the working directory
// holds a project file of its name (see other_namesake_read): that file would
// be read in its place and saved over by the next run. A file name without a
// point, a name of more than 50 characters, and the names "." and ".." are
// refused with a message. An empty path (a dialog cancelled before any file
// was chosen) is refused with an empty message: nothing to say.
ProjectNameResult project_name_from_path(const std::string& path);

// Whether reopening the project of `path`, chosen in the "Existing project"
// file dialog, would read another file: the working directory holds project
// file `file` (a regular file, as read_project_file reads it), and `path`
// lies in another folder and is not that file either. A path lies in the
// working directory when its folder (the part before the last "/", "." when
// there is none) is the working directory itself, whatever way it is
// written (absolute, through a linked folder); a path in another folder that
// leads to `file` (a link to it) is that file. A folder that does not exist
// or cannot be examined is another folder. False when the working directory
// holds no project file `file`: the read says so. Never throws.
bool other_namesake_read(const std::string& path, const std::string& file);

// The file name of a project: name followed by ".proj".
std::string project_file_name(const std::string& name);

// ------------------------------------------------------------ reopened project

// Reads project file `file_name` (the 32 lines the run writes) in free form,
// skipping its comment lines by count, into `p`: the grid with the domain
// lengths NX*DX, NY*DY, NZ*DZ, NB_MEAS, COV_TYPE, the sill in both slots, the
// nugget, the model slots from SHAPE_PARAM (Matern shape, or Hurst = half of
// it for the TPV models) and from the correlation lengths (the Matern scale is
// a1 for every model, the TPV upper cut a1 for models above 5, the lower cut
// the fourth value), the angles, NMC, seed, Y_SCHEME, alpha and the output
// options. Parameters of models the file does not describe keep their values.
// The values are read by the file layer's free-format reader, where NaN and
// Infinity are not numbers. On failure (missing or unreadable file, too few
// lines, a value that is not a number of its kind) `p` is left as it was,
// `error` names the file, the line and what was expected, and `detail` holds
// the file layer's own account of a value it could not read (empty when no
// value was at fault).
bool read_project_file(const std::string& file_name, ProjectParameters& p, std::string& error,
                       std::string& detail);

// The console summary of a project: dimensions, cells, the model and its
// parameters. `for_run` gives the run button's form of it (its Matern label,
// and the alpha line for a Sub-Gaussian project with the empty line after);
// otherwise the form printed when a project is reopened. The header lines are
// the callers'.
std::vector<ConsoleLine> PROJECT_SUMMARY(const ProjectParameters& p, bool for_run);

// ---------------------------------------------------------------------- form

// The text a value field of the form shows: a real in fixed point, 10 columns
// with 4 decimals, right-aligned; a count right-aligned in 4 columns. A value
// too wide for that is shown in the shortest form that reads back as the same
// number (never as asterisks).
std::string form_real_text(float value);
std::string form_count_text(std::int32_t value);

// The value fields of the form, in the order the run button reads them.
enum class FormField {
    XMAX, NX, YMAX, NY, ZMAX, NZ,
    THETA_1, THETA_2, THETA_3,
    SECOND_1, SECOND_2,            // sill (Cov(eps), Param A) and nugget
    THIRD_1, THIRD_2, THIRD_3,     // the model's row
    ALPHA,
};
inline constexpr std::size_t FORM_FIELD_COUNT = 15;

// The name of `field` as the form of model `cov_type` shows it ("Xmax",
// "Corr. length y", "Int. scale", "Param A", "Hurst", "Alpha value"); the
// messages of the run button name fields by it.
std::string form_field_label(FormField field, std::int32_t cov_type);

// The form field that sets parameter `name` of the input file ("NX", "DX",
// "SILL", "a2", "SHAPE_PARAM", "a1_lower", "theta_1", "alpha", ...) in a
// project of model `cov_type`: the cell sizes are set through the domain
// lengths, the Matern scale and the TPV upper cut are written as a1, a2 and
// a3, SHAPE_PARAM is the Matern shape or twice the Hurst exponent. None for
// the values no field sets (NMC, NB_MEAS, COV_TYPE, the options, and a1_lower
// outside the TPV models).
std::optional<FormField> form_field_of_parameter(const std::string& name, std::int32_t cov_type);

// Whether `field` holds a count (Nx, Ny, Nz): a whole number.
bool is_count_field(FormField field);

// What the text of a value field holds, judged as a whole: one complete
// number (blanks around it allowed), nothing at all, something that is not
// one number ("abc", "4y5", "1e"), or a number beyond what the front end
// computes with (single precision for a real, 32 bits for a count). A real is
// a sign, digits with a point and an exponent (E or D), as the field's
// reader takes it; a count is a sign and digits.
enum class NumberText { NUMBER, EMPTY, NOT_A_NUMBER, TOO_LARGE };
NumberText classify_number_text(const std::string& text, bool whole);

// What one press of the run button reads from the newest form, in field order.
struct FormValues {
    float XMAX = 0; std::int32_t NX = 0;
    float YMAX = 0; std::int32_t NY = 0;
    float ZMAX = 0; std::int32_t NZ = 0;
    float theta_1 = 0, theta_2 = 0, theta_3 = 0;
    float second[2] = {0, 0};      // sill (or Cov(eps), Param A) and nugget
    float third[3] = {0, 0, 0};    // the model row: lengths, Matern or TPV values
    float alpha = 0;
    std::int32_t box = 1;          // 1 Gaussian, 2 Sub-Gaussian
    // The texts of the fields as typed, by FormField. A field without text
    // (the third of the Matern row, or a form given by its numbers alone)
    // is judged by its number only.
    std::array<std::optional<std::string>, FORM_FIELD_COUNT> text;
};

// ----------------------------------------------------------------------- run

// A refused press: the message box text, and the console line: the text and
// the offending value (a real, or else `value_text` when it is not empty).
struct RunCheck {
    bool passed = true;
    std::string message;
    std::string console_text;
    bool real_valued = false;
    float value = 0;
    std::string value_text;
};

// Turns the form into the project's parameters and checks them, as the run
// button does before anything is written: every field's text is one complete
// number (a whole number for the counts); the grid (counts of at least 1, at
// most 2^31 - 1 cells, domain lengths above 0); the TPV cut-off lengths
// against the largest cell size and the smallest domain length, the Hurst
// exponent (above 0, below 0.5 for TPV exponential, below 1.0 for TPV
// Gaussian); alpha from 1.0 to 2.0; a sill above 0; a nugget of 0 or more;
// every value the input file will carry against its field; and last the generator's own rule
// (input_problems) on the input file these values make, read back as the
// generator reads it, all but the number of realizations, which the run asks
// for next (check_run_count). A refusal names the field by its label. On
// success `p` holds the new parameters (nugget raised to at least 0.001,
// Y_SCHEME from the box, cell sizes computed); on failure `p` is unchanged.
RunCheck check_form(const FormValues& form, ProjectParameters& p);

// The answer to "Number of MC runs:" as NMC: a whole number of at least 1
// (blanks anywhere are ignored, so "1 2" is 12). Anything else is refused.
RunCheck read_run_count(const std::string& answer, std::int32_t& nmc);

// The generator's rule on the number of realizations of `p` (a project that
// passed check_form, with the answered NMC): at least 2 when the output
// options ask for a variance or covariance file, at most one per distinct
// seed.
RunCheck check_run_count(const ProjectParameters& p);

// SHAPE_PARAM as the input file carries it: the Matern shape for model 5,
// twice the Hurst exponent for the TPV models, 0 otherwise.
float shape_param_of(const ProjectParameters& p);

// The correlation lengths the input file carries become a1, a2, a3: the Matern
// scale three times for model 5, the upper cut three times for the TPV models;
// models 1, 3, 4 keep the form's lengths.
void set_written_lengths(ProjectParameters& p);

// The seconds of the day on the local clock, the seed the run writes.
std::int32_t CLOCK_SEED();

// The 32 lines of the project file and of inputdata.dat for `p` (after
// set_written_lengths) with `seed`, without their line ends.
std::vector<std::string> input_file_lines(const ProjectParameters& p, std::int32_t seed);

// ------------------------------------------------------------------ generator

// How a run of the generator ended.
struct GeneratorResult {
    bool started = false;     // the program could be started
    bool exited = false;      // it ended by itself (not by a signal)
    int exit_status = -1;     // its exit status when it ended by itself
    int signal = 0;           // the signal that ended it otherwise
    std::string program;      // the program started (a path, or the bare name)
    std::string error;        // why it could not be started
    // What it wrote to standard output and to standard error (at most the
    // last 64 KiB of each), passed on to the front end's own as it came.
    std::string console_output, error_output;
    bool succeeded() const { return started && exited && exit_status == 0; }
};

// The generator program: "vostik_engine" beside the running executable when
// it is there and executable, else the bare name, found on PATH when started.
std::string generator_program();

// What the caller hears while the generator runs: each line of its standard
// output as it comes (without its line end), and, every 100 ms or so, that it
// still runs (for a window to repaint itself). Both are optional.
struct GeneratorWatch {
    std::function<void(const std::string& line)> console_line;
    std::function<void()> waiting;
};

// Starts `program` with no arguments in the working directory, with the
// standard input and environment of this process and no shell, and waits for
// it without time limit. Its standard output and error reach this process's
// own as they come, and are kept in the result as well.
GeneratorResult start_generator(const std::string& program, const GeneratorWatch& watch = {});

// The message a user sees for a generator run that did not succeed: what
// happened and the generator's own error lines (its standard error without
// the table of active routines that follows a run-time error; else the last
// lines of its standard output).
std::string generator_failure_message(const GeneratorResult& r);

// Where a run of the generator stands: realizations done out of the total.
struct GeneratorProgress {
    std::int64_t done = 0, total = 0;
};

// Follows the generator's console: "Generating N random realizations" sets
// the total (none done yet), "process P: field n. K out of N" the
// realizations done. True when `line` was one of them.
bool read_progress_line(const std::string& line, GeneratorProgress& progress);

// A duration for a user: "0.4 s", "12.5 s", "2 min 05 s", "1 h 02 min 05 s";
// without tenths (a clock that runs) "12 s".
std::string elapsed_text(double seconds, bool tenths);

// What the end of a successful run says: how many realizations were written,
// to which file (by the realization output option: 1 G_Fields.out, 2
// G_Fields_unfmt.out, else none), and how long the run took.
std::string end_of_run_text(std::int32_t nmc, std::int32_t realization_option, double seconds);

}  // namespace vostik
