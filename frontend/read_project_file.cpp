// Reading a project file back: ten free-format reads, each after a fixed
// number of comment lines, as the run wrote them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fileio/failure.h"
#include "fileio/free_format_read.h"
#include "fileio/number_parse.h"
#include "frontend/project.h"

namespace vostik {

namespace {

// State of one pass over the project file. It holds the file's lines with any trailing carriage
// return removed and a cursor into them that skip and read only move forward. It also keeps the
// message and detail of the failure that stops the && chain in read_project_file, which copies
// them out.
struct ProjectFileReader {
    std::string file;
    std::vector<std::string> lines;
    std::size_t next = 0;  // index of the next line
    std::string error;
    std::string detail;

    bool fail(std::size_t line_index, const std::string& what) {
        error = "Project file " + file + ", line " + std::to_string(line_index + 1) + ": " + what;
        return false;
    }

    bool skip(int count, const char* expected) {
        for (int k = 0; k < count; ++k) {
            if (next >= lines.size()) {
                error = "Project file " + file + " ends after line " + std::to_string(lines.size()) +
                        ": the line of " + expected + " is missing";
                return false;
            }
            ++next;
        }
        return true;
    }

    bool values_missing(const char* expected) {
        error = "Project file " + file + " ends after line " + std::to_string(lines.size()) +
                ": values of " + expected + " are missing";
        return false;
    }

    // One free-format read of `items` from the next lines: as many lines as
    // the values need, the rest of the last line dropped (NaN and Infinity
    // are not parameters).
    bool read(std::initializer_list<fileio::FreeItem> items, const char* expected) {
        // With no line left, the values are reported as missing rather than as a syntax error.
        if (next >= lines.size()) return values_missing(expected);
        const std::string& first = lines[next++];
        // Feeds further lines to the free-format reader when the values run past the first line.
        // Each call takes one line, so afterwards `next` is just past the last line used.
        const fileio::NextLine next_line = [this](std::string_view& line) {
            if (next >= lines.size()) return false;
            line = lines[next++];
            return true;
        };
        const fileio::FreeReadOutcome r = fileio::try_free_format_read(first, items, false, next_line);
        if (r.ok()) return true;
        detail = r.detail;
        // End of file inside the values reads as missing values, like a missing line.
        if (r.error == fileio::END_OF_FILE) return values_missing(expected);
        // What the value is not, in the words of the item it was meant for:
        // an integer item refuses a number that is not whole, or too large.
        const bool integer_item = items.begin()[r.item - 1].kind() == fileio::FreeItem::Kind::INT32;
        // Only the status of the integer parse is used; the parsed value is discarded.
        std::int64_t whole = 0;
        // A value with '*' is a malformed repeat count, so even an integer item calls it not a
        // number rather than not whole.
        const bool bad_repeat = r.value.find('*') != std::string::npos;
        const char* what = "is too large";
        if (r.error == fileio::LIST_DIRECTED_SYNTAX) {
            what = integer_item && !bad_repeat ? "is not a whole number" : "is not a number";
        } else if (integer_item && fileio::PARSE_INTEGER(r.value, whole) == fileio::ParseStatus::NOT_A_NUMBER) {
            what = "is not a whole number";
        }
        // `next - 1` is the last line the read took, which holds the value at fault.
        return fail(next - 1, "\"" + r.value + "\" " + what + " (" + expected + ")");
    }
};

}  // namespace

// All reads go into a copy, so on any failure `project` is left unchanged and `error` (with
// `detail`, cleared first) says why.
bool read_project_file(const std::string& file_name, ProjectParameters& project, std::string& error,
                       std::string& detail) {
    detail.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_name, ec)) {
        error = "Project file " + file_name + " not found in the working directory";
        return false;
    }
    std::ifstream in(file_name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // The stream failed without reaching the end, so the content is incomplete.
    if (!in && !in.eof()) {
        error = "Project file " + file_name + " cannot be read";
        return false;
    }
    ProjectFileReader rd;
    rd.file = file_name;
    {
        std::string line;
        std::istringstream s(content.str());
        while (std::getline(s, line)) {
            // Dropping the carriage return makes files with CRLF and LF endings read the same.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rd.lines.push_back(line);
        }
    }

    ProjectParameters p = project;
    // The shape value's meaning depends on COV_TYPE, read just before, so it lands in a local
    // first.
    float shape_param = 0.0f;
    const bool ok =
        rd.skip(2, "NX, NY, NZ") && rd.read({p.NX, p.NY, p.NZ}, "NX, NY, NZ") &&
        rd.skip(2, "DX, DY, DZ") && rd.read({p.DX, p.DY, p.DZ}, "DX, DY, DZ") &&
        [&] {
            // Domain lengths follow from counts and cell sizes, e.g. NX 100 and DX 2.5 give XMAX
            // 250.
            p.XMAX = static_cast<float>(p.NX) * p.DX;
            p.YMAX = static_cast<float>(p.NY) * p.DY;
            p.ZMAX = static_cast<float>(p.NZ) * p.DZ;
            return true;
        }() &&
        rd.skip(2, "NB_MEAS") && rd.read({p.NB_MEAS}, "NB_MEAS") &&
        rd.skip(2, "COV_TYPE") && rd.read({p.COV_TYPE}, "COV_TYPE") &&
        rd.skip(2, "SILL, NUGGET, SHAPE_PARAM") &&
        rd.read({p.SILL, p.NUGGET, shape_param}, "SILL, NUGGET, SHAPE_PARAM") &&
        [&] {
            p.SILL_2 = p.SILL;
            // Model 5 takes the value as the Matern shape. Models above 5 take it as twice the
            // Hurst exponent, so 0.6 gives HURST 0.3.
            if (p.COV_TYPE == 5) p.MATERN_SHAPE = shape_param;
            if (p.COV_TYPE > 5) p.HURST = shape_param * 0.5f;
            return true;
        }() &&
        rd.skip(2, "a1, a2, a3, a1_lower") &&
        rd.read({p.a1, p.a2, p.a3, p.LOWER_CUT}, "a1, a2, a3, a1_lower") &&
        [&] {
            p.MATERN_SCALE = p.a1;
            // For models above 5, a1 is also the upper cut.
            if (p.COV_TYPE > 5) p.UPPER_CUT = p.a1;
            return true;
        }() &&
        rd.skip(2, "theta_1, theta_2, theta_3") &&
        rd.read({p.theta_1, p.theta_2, p.theta_3}, "theta_1, theta_2, theta_3") &&
        rd.skip(3, "NMC, seed") && rd.read({p.NMC, p.seed}, "NMC, seed") &&
        rd.skip(2, "Y_SCHEME, alpha") &&
        rd.read({p.Y_SCHEME, p.alpha}, "Y_SCHEME, alpha") &&
        rd.skip(3, "the output options") &&
        rd.read({p.OUTPUT_OPTIONS[0], p.OUTPUT_OPTIONS[1], p.OUTPUT_OPTIONS[2], p.OUTPUT_OPTIONS[3]},
                "the output options");
    // Only the first failure is reported, because && stops the chain at the step that failed.
    if (!ok) {
        error = rd.error;
        detail = rd.detail;
        return false;
    }
    project = p;
    return true;
}

}  // namespace vostik
