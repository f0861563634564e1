#pragma once
#include <filesystem>

namespace vostik {

// Removes the previous run's outputs: every entry in `directory` (not below
// it) whose name ends in ".out" or ".mat" (in any case) and that is not a
// directory. A link of such a name is removed itself (its target, wherever it
// lies, is not touched), so that every output is then created as a new file
// in `directory`. Other files and directories are left alone. A file that
// cannot be removed is reported on standard error and the run goes on.
// Returns the number of entries removed.
int DELETE_OLD_OUTPUTS(const std::filesystem::path& directory = ".");

}  // namespace vostik
