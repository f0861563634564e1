#include "engine/run_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/validate_input.h"
#include "fileio/failure.h"

namespace vostik {

std::string folder_text(const std::filesystem::path& directory) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::absolute(directory, ec).lexically_normal();
    std::string text = here.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return ec ? std::string("the working folder") : "the working folder " + text;
}

RunFolderLock& RunFolderLock::operator=(RunFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

RunFolderLock::~RunFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

RunFolderLock LOCK_RUN_FOLDER() {
    // The lock lives on the folder itself, so it needs a descriptor that
    // may be read: neither flock nor fcntl locks take a path-only one, and
    // a lock anywhere else could be missed by a run that found the folder
    // readable. A folder that cannot be opened, or whose file system keeps
    // no locks, is refused: two runs there would overwrite each other's
    // files unseen.
    const char* nothing_done = "\nNothing has been run; no file has been changed.";
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw fileio::ProgramStop(
            INPUT_REFUSED_STATUS,
            "The run cannot lock " + folder_text() + ": the folder cannot be opened for reading (" +
                std::strerror(error) +
                "), and without the lock a second run in it could overwrite this run's files. "
                "Let the run's user read the folder (chmod +r), or run in another folder." +
                nothing_done);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return RunFolderLock(fd);
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        throw fileio::ProgramStop(
            INPUT_REFUSED_STATUS,
            "The run cannot lock " + folder_text() + ": " + std::strerror(error) +
                "; without the lock a second run in it could overwrite this run's files. Run in "
                "a folder on a file system that keeps locks." +
                nothing_done);
    throw fileio::ProgramStop(
        INPUT_REFUSED_STATUS,
        "Another run of vostik_engine is using " + folder_text() +
            ": two runs in one folder would overwrite each other's files. Wait until it ends, or "
            "run in another folder." +
            nothing_done);
}

void check_folder_writable(const std::vector<std::string>& outputs) {
    if (::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0) return;
    const int error = errno;
    std::string names;
    for (const std::string& n : outputs) names += (names.empty() ? "" : ", ") + n;
    throw fileio::ProgramStop(fileio::OPEN_FAILURE,
                              "The run cannot create its files in " + folder_text() + ": " +
                                  std::strerror(error) + " (it writes " + names +
                                  " there).\nNothing has been run; no file has been changed.");
}

}  // namespace vostik
