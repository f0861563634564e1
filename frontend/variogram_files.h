#pragma once
// The two variogram files of a project: FILE_NAME followed by ".Exp_Vg" (one
// row per lag class with pairs) and by ".Theo_Vg" (the 100 points of the
// theoretical curve). Lines end with CR LF.
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/experimental_variogram.h"

namespace vostik {

inline constexpr const char* EXP_VG_HEADER = "   N      Lag        Exp_Var        NB_points";
inline constexpr const char* THEO_VG_HEADER = "   N      Lag       Theo_Var      Covar";

// The whole text of the .Exp_Vg file: the header, then for each class k with
// at least one pair: k in 5 columns, 2 blanks, V_LAG(k) and 2 blanks and
// V_EXP(k) in exponent form (10 columns, 4 digits), 3 blanks, NB_VAL(k) in 9
// columns.
std::string exp_vg_text(const ExperimentalVariogramResult& v);

// The whole text of the .Theo_Vg file: the header, then for each point k:
// k in 5 columns, then D_TH(k), V_TH(k) and COVA(k), each after 2 blanks in
// exponent form (10 columns, 4 digits).
std::string theo_vg_text(const std::vector<float>& d_th, const std::vector<float>& v_th,
                         const std::vector<float>& cova);

// Writes `text` as file `file`: first to a scratch file beside it, which then
// replaces `file`, so that a failed write leaves the earlier file as it was.
// Throws std::runtime_error naming the file and the reason.
void write_text_file(const std::filesystem::path& file, const std::string& text);

}  // namespace vostik
