// Texts of the variogram files and the safe writing of a text file.
#include "frontend/variogram_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "frontend/field_text.h"

namespace vostik {

// Row numbers come from the class index, so rows keep their class number even when earlier classes
// are skipped.
std::string exp_vg_text(const ExperimentalVariogramResult& v) {
    std::string s = std::string(EXP_VG_HEADER) + "\r\n";
    for (std::size_t k = 0; k < v.NB_VAL.size(); ++k) {
        // A class with no pairs gives no row, and the numbering keeps its gap: NB_VAL = {3, 0, 5}
        // writes rows 1 and 3 only.
        if (v.NB_VAL[k] <= 0) continue;
        s += integer_text(static_cast<std::int64_t>(k + 1), 5);
        s += "  ";
        s += exponent_text(v.V_LAG[k], 10, 4);
        s += "  ";
        s += exponent_text(v.V_EXP[k], 10, 4);
        s += "   ";
        s += integer_text(v.NB_VAL[k], 9);
        s += "\r\n";
    }
    return s;
}

std::string theo_vg_text(const std::vector<float>& d_th, const std::vector<float>& v_th,
                         const std::vector<float>& cova) {
    std::string s = std::string(THEO_VG_HEADER) + "\r\n";
    // Rows stop at the shortest of the three vectors, so extra entries in a longer one are not
    // written.
    for (std::size_t k = 0; k < d_th.size() && k < v_th.size() && k < cova.size(); ++k) {
        s += integer_text(static_cast<std::int64_t>(k + 1), 5);
        s += "  ";
        s += exponent_text(static_cast<double>(d_th[k]), 10, 4);
        s += "  ";
        s += exponent_text(static_cast<double>(v_th[k]), 10, 4);
        s += "  ";
        s += exponent_text(static_cast<double>(cova[k]), 10, 4);
        s += "\r\n";
    }
    return s;
}

void write_text_file(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::path scratch = file;
    scratch += ".part";
    // The scratch file is removed before the throw, and any error from that removal is ignored so
    // that the reported reason is the first failure.
    const auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(scratch, ignored);
        throw std::runtime_error(file.filename().string() + " could not be written: " + why);
    };
    std::FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f) fail(std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // errno is saved straight after fwrite because fclose may change it; the message then gives
    // the write's reason for a short write and the close's reason otherwise.
    const int write_errno = errno;
    // fclose runs even after a short write, so the handle is always closed.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) fail(std::strerror(written ? errno : write_errno));
    std::error_code ec;
    // The target is replaced only after the whole text is written and closed; if the rename fails,
    // the scratch file is removed and the target is left as it was.
    std::filesystem::rename(scratch, file, ec);
    if (ec) fail(ec.message());
}

}  // namespace vostik
