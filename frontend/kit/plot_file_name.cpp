#include <string>
#include <system_error>

#include "frontend/kit/plot.h"

namespace kit {

std::optional<std::string> next_figure_file(const std::filesystem::path& dir,
                                            const std::string& ext) {
    const std::string base = "dislin";
    auto taken = [&](const std::string& file) {
        std::error_code ec;
        // A name that cannot even be looked at counts as taken: it is never
        // written over.
        const bool exists = std::filesystem::exists(dir / file, ec);
        return exists || ec;
    };
    const std::string plain = base + "." + ext;
    if (!taken(plain)) return plain;
    for (int n = 1; n <= 9999; ++n) {
        const std::string number = std::to_string(n);
        // Base, "_" and number take at most 8 characters.
        const std::size_t keep = 8 - 1 - number.size();
        const std::string file = base.substr(0, keep) + "_" + number + "." + ext;
        if (!taken(file)) return file;
    }
    return std::nullopt;
}

}  // namespace kit
