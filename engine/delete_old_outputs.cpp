#include "engine/delete_old_outputs.h"

#include <cctype>
#include <string>

#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

bool is_old_output(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".out" || tail == ".mat";
}

}  // namespace

int DELETE_OLD_OUTPUTS(const std::filesystem::path& directory) {
    fileio::RoutineScope scope("DELETE_OLD_OUTPUTS", __FILE__);
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(directory, ec), end;
    if (ec) {
        fileio::WRITE_STANDARD_ERROR("cannot list " + directory.string() + " to remove old outputs: " +
                                     ec.message() + "\n");
        return 0;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (!is_old_output(p.filename().string())) continue;
        // A link is removed itself, never followed: the run then creates each
        // output as a new file in this folder, so nothing is written through
        // a link into a file elsewhere. Directories are left alone.
        std::error_code sec;
        const fs::file_status st = it->symlink_status(sec);
        if (sec || fs::is_directory(st)) continue;
        std::error_code rec;
        if (fs::remove(p, rec)) {
            ++removed;
        } else if (rec) {
            fileio::WRITE_STANDARD_ERROR("cannot remove old output " + p.filename().string() + ": " +
                                         rec.message() + "\n");
        }
    }
    return removed;
}

}  // namespace vostik
