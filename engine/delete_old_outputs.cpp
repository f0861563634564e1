#include "engine/delete_old_outputs.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "engine/run_folder.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

const char* const NOTHING_CHANGED = "\nNothing has been run; no file has been changed.";

bool is_old_output(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".out" || tail == ".mat";
}

// Calls `visit` with the name of each entry of `directory` that a run
// removes: a previous output, or a file named like one of `outputs` (which
// the run replaces), that is not a directory. A link of such a name is an
// entry of its own, never followed. Returns the listing's error, if any.
std::error_code for_each_removed_entry(const std::filesystem::path& directory,
                                       const std::vector<std::string>& outputs,
                                       const std::function<void(const std::string& name, bool output)>& visit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool output = std::find(outputs.begin(), outputs.end(), name) != outputs.end();
        if (!output && !is_old_output(name)) continue;
        // Directories are left alone (one named like an output is refused by
        // the check of the output names).
        std::error_code sec;
        const fs::file_status st = it->symlink_status(sec);
        if (sec || fs::is_directory(st)) continue;
        visit(name, output);
    }
    return ec;
}

[[noreturn]] void stop(const std::string& message) {
    throw fileio::ProgramStop(fileio::OPEN_FAILURE, message);
}

// May this process remove any file from a folder with the sticky bit
// (CAP_FOWNER, which root has)?
bool may_remove_files_of_others() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

std::string user_text(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    const std::string number = "uid " + std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return std::string(found->pw_name) + " (" + number + ")";
    return number;
}

// Why this process cannot remove `name` from the folder open on `folder`
// (whose status is `folder_status`); empty when it can, or when the entry
// is gone.
std::string why_not_removable(int folder, const struct stat& folder_status, const std::string& name) {
    struct statx entry {};
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_UID, &entry) != 0) return {};
    const auto marked = [&](std::uint64_t attribute) {
        return (entry.stx_attributes_mask & attribute) != 0 && (entry.stx_attributes & attribute) != 0;
    };
    if (marked(STATX_ATTR_IMMUTABLE))
        return "it is marked immutable, so that no one may remove it, root included. Root can lift the mark "
               "(chattr -i " + name + "), or run in another folder.";
    if (marked(STATX_ATTR_APPEND))
        return "it is marked append-only, so that no one may remove it, root included. Root can lift the mark "
               "(chattr -a " + name + "), or run in another folder.";
    const uid_t me = ::geteuid();
    if ((folder_status.st_mode & S_ISVTX) != 0 && entry.stx_uid != me && folder_status.st_uid != me &&
        !may_remove_files_of_others()) {
        return "it belongs to " + user_text(entry.stx_uid) +
               ", and in this folder (sticky bit set, as in /tmp) only a file's owner or the folder's may "
               "remove it. Ask its owner to remove it, or run in another folder.";
    }
    return {};
}

}  // namespace

void check_old_outputs_removable(const std::vector<std::string>& outputs, const std::filesystem::path& directory) {
    fileio::RoutineScope scope("CHECK_OLD_OUTPUTS", __FILE__);
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder_status {};
    if (folder < 0 || ::fstat(folder, &folder_status) != 0) {
        const int error = errno;
        if (folder >= 0) ::close(folder);
        stop("The run cannot read " + folder_text(directory) + " to find the previous run's outputs: " +
             std::strerror(error) + "." + NOTHING_CHANGED);
    }
    std::string refusals;
    const std::error_code ec = for_each_removed_entry(directory, outputs, [&](const std::string& name, bool output) {
        const std::string why = why_not_removable(folder, folder_status, name);
        if (why.empty()) return;
        refusals += (output ? "The run cannot replace " + name + " in "
                            : "The run cannot remove the old output " + name + " from ") +
                    folder_text(directory) +
                    (output ? "" : " (a run removes every .out and .mat file there before it writes its own)") +
                    ": " + why + "\n";
    });
    ::close(folder);
    if (ec)
        stop("The run cannot list " + folder_text(directory) + " to find the previous run's outputs: " +
             ec.message() + "." + NOTHING_CHANGED);
    if (!refusals.empty()) {
        refusals.pop_back();
        stop(refusals + NOTHING_CHANGED);
    }
}

int DELETE_OLD_OUTPUTS(const std::filesystem::path& directory) {
    fileio::RoutineScope scope("DELETE_OLD_OUTPUTS", __FILE__);
    namespace fs = std::filesystem;
    int removed = 0;
    // What the run has done when it stops here: its run log is started, no
    // output of its own is written.
    const auto stopped = [&](const std::string& what) {
        stop(what + "\nThe run stopped before writing any output; " +
             (removed == 0 ? std::string("the previous run's outputs are kept.")
                           : std::to_string(removed) + " of the previous run's outputs " +
                                 (removed == 1 ? "was" : "were") + " removed."));
    };
    // A link is removed itself, never followed: the run then creates each
    // output as a new file in this folder, so nothing is written through a
    // link into a file elsewhere.
    const std::error_code ec = for_each_removed_entry(directory, {}, [&](const std::string& name, bool) {
        std::error_code rec;
        if (fs::remove(directory / name, rec)) {
            ++removed;
        } else if (rec) {
            stopped("The run cannot remove the old output " + name + " from " + folder_text(directory) + ": " +
                    rec.message() + ".");
        }
    });
    if (ec)
        stopped("The run cannot list " + folder_text(directory) + " to remove the previous run's outputs: " +
                ec.message() + ".");
    return removed;
}

}  // namespace vostik
