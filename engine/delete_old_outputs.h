#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vostik {

// Removes the previous run's outputs: every entry in `directory` (not below
// it) whose name ends in ".out" or ".mat" (in any case: ".OUT" and ".Mat"
// too) and that is not a directory. A link of such a name is removed itself
// (its target, wherever it lies, is not touched), so that every output is
// then created as a new file in `directory`. Other files and directories are
// left alone. A folder that cannot be listed, or an entry that cannot be
// removed, stops the run (fileio::ProgramStop, status 30) with the system's
// reason, before any output of the run is written. Returns the number of
// entries removed.
int DELETE_OLD_OUTPUTS(const std::filesystem::path& directory = ".");

// Stops the run (fileio::ProgramStop, status 30) before anything is touched
// when an entry of `directory` that the run would remove cannot be removed by
// this process: a previous output (as DELETE_OLD_OUTPUTS chooses them) or a
// file named like one of `outputs`, which the run replaces. Such an entry is
// one marked immutable or append-only, or, in a folder with the sticky bit
// (mode 1777, as /tmp) that this process does not own, one owned by another
// user. The message names the file, its owner and what to do.
void check_old_outputs_removable(const std::vector<std::string>& outputs,
                                 const std::filesystem::path& directory = ".");

}  // namespace vostik
