#pragma once
// The working folder of a run: one run at a time, and only a folder the run
// can write its files into.
#include <filesystem>
#include <string>
#include <vector>

namespace vostik {

// "the working folder /home/ana/site": the folder as messages name it.
std::string folder_text(const std::filesystem::path& directory = ".");

// An advisory lock on the working folder, held until the object is
// destroyed or the process ends (the kernel releases it then, also after a
// crash or a kill).
class RunFolderLock {
public:
    RunFolderLock() = default;
    explicit RunFolderLock(int fd) : fd_(fd) {}
    RunFolderLock(RunFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    RunFolderLock& operator=(RunFolderLock&& other) noexcept;
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;
    ~RunFolderLock();

private:
    int fd_ = -1;
};

// Takes the lock of the current folder. Another run holding it stops this
// one (fileio::ProgramStop, INPUT_REFUSED_STATUS) before it reads or touches
// anything, with a message that says so. A run that cannot take the lock
// (a folder it may not read, such as one of mode 0333, or a file system
// that keeps no locks) stops the same way, saying why: no run goes on
// unlocked.
RunFolderLock LOCK_RUN_FOLDER();

// Stops the run (fileio::ProgramStop, status 30, the open failure's number)
// when the current folder does not let this process create and remove
// files, with the system's reason and the names of the files the run would
// write there.
void check_folder_writable(const std::vector<std::string>& outputs);

}  // namespace vostik
