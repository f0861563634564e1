// The values a new project starts from, and project names from the
// "New project" answer and the "Existing project" path, and whether that
// path leads away from the working folder's project file of its name.
#include <filesystem>
#include <system_error>

#include "frontend/project.h"

namespace vostik {

std::int32_t MODEL_CODE_OF_ITEM(std::int32_t item) {
    // The list has no entry for code 2: items 2 to 6 stand for codes 3 to 7.
    return item == 1 ? 1 : item + 1;
}

void new_project_defaults(ProjectParameters& p, std::int32_t cov_type) {
    p.XMAX = 100.0f; p.YMAX = 80.0f; p.ZMAX = 0.1f;
    p.NX = 40; p.NY = 40; p.NZ = 1;
    p.SILL = 1.0f; p.SILL_2 = 1.0f; p.NUGGET = 0.0f;
    p.a1 = 1.2f; p.a2 = 1.2f; p.a3 = 1.2f;
    p.MATERN_SCALE = 1.0f; p.MATERN_SHAPE = 0.666f;
    p.LOWER_CUT = 5.0f; p.UPPER_CUT = 80.0f; p.HURST = 0.333f;
    p.theta_1 = 0.0f; p.theta_2 = 0.0f; p.theta_3 = 0.0f;
    p.Y_SCHEME = 0; p.alpha = 1.25f;
    p.NMC = 1;
    p.NB_MEAS = 0;
    p.OUTPUT_OPTIONS = {1, 0, 1, 1};
    p.COV_TYPE = cov_type;
    // DX, DY, DZ and seed are left alone: the run computes them.
}

namespace {

// A name is used as a file name in the working directory: it must not lead
// elsewhere ("/" anywhere, ".", "..").
bool refuse_as_file_name(const std::string& name, ProjectNameResult& r) {
    if (name.find('/') != std::string::npos) {
        r.message = "Project name \"" + name + "\" holds a \"/\": give a plain file name";
        return true;
    }
    if (name == "." || name == "..") {
        r.message = "Project name \"" + name + "\" is not a file name: give a plain file name";
        return true;
    }
    if (name.find('\0') != std::string::npos) {
        r.message = "Project name holds a NUL character: give a plain file name";
        return true;
    }
    return false;
}

}  // namespace

std::string utf8_prefix(const std::string& text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    return text.substr(0, cut);
}

ProjectNameResult project_name_from_answer(const std::string& answer) {
    ProjectNameResult r;
    // The name ends at the answer's first blank and keeps at most 30 bytes,
    // cut before a whole character.
    r.name = utf8_prefix(answer.substr(0, answer.find(' ')), MY_FILE_LENGTH);
    if (refuse_as_file_name(r.name, r)) { r.name.clear(); return r; }
    r.accepted = true;
    return r;
}

ProjectNameResult project_name_from_path(const std::string& path) {
    ProjectNameResult r;
    std::string p = path;
    while (!p.empty() && p.back() == ' ') p.pop_back();  // the dialog pads with blanks
    if (p.empty()) return r;                              // nothing chosen, nothing to say
    const std::size_t slash = p.rfind('/');
    const std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (file.empty() || dot == std::string::npos) {
        r.message = "\"" + p + "\" is not a project file: choose a file name.proj";
        return r;
    }
    // A file named ".proj" alone is the project with the empty name, which a
    // new project gets from an empty answer.
    r.name = file.substr(0, dot);
    if (r.name.size() > FILE_NAME_LENGTH) {
        r.message = "Project name \"" + r.name + "\" is longer than 50 characters";
        r.name.clear();
        return r;
    }
    if (refuse_as_file_name(r.name, r)) { r.name.clear(); return r; }
    r.accepted = true;
    return r;
}

bool other_namesake_read(const std::string& path, const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (fs::equivalent(folder, ".", ec) && !ec) return false;
    ec.clear();
    return !(fs::equivalent(path, file, ec) && !ec);
}

std::string project_file_name(const std::string& name) { return name + ".proj"; }

}  // namespace vostik
