#pragma once
#include <filesystem>

namespace vostik {

// Removes the previous run's outputs: every regular file in `directory`
// (not below it) whose name ends in ".out" or ".mat" (in any case). Other
// files, directories and links are left alone. A file that cannot be removed
// is reported on standard error and the run goes on. Returns the number of
// files removed.
int DELETE_OLD_OUTPUTS(const std::filesystem::path& directory = ".");

}  // namespace vostik
