// Project names from the "New project" answer and the "Existing project" path.
#include "frontend/project.h"

namespace vostik {

namespace {

// A name is used as a file name in the working directory: it must not lead
// elsewhere ("/" anywhere, ".", "..").
bool refuse_as_file_name(const std::string& name, PROJECT_NAME_RESULT& r) {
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

PROJECT_NAME_RESULT PROJECT_NAME_FROM_ANSWER(const std::string& answer) {
    PROJECT_NAME_RESULT r;
    // The answer lives in a text of 30 characters; the name ends at its first
    // blank or, when it has none, after all 30 characters.
    const std::string text = answer.substr(0, MY_FILE_LENGTH);
    const std::size_t blank = text.find(' ');
    r.name = blank == std::string::npos ? text : text.substr(0, blank);
    if (refuse_as_file_name(r.name, r)) { r.name.clear(); return r; }
    r.accepted = true;
    return r;
}

PROJECT_NAME_RESULT PROJECT_NAME_FROM_PATH(const std::string& path) {
    PROJECT_NAME_RESULT r;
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

std::string PROJECT_FILE_NAME(const std::string& name) { return name + ".proj"; }

}  // namespace vostik
