#pragma once
// The realization files of a run, by the fourth output option:
//   1  G_Fields.out and, when Y_SCHEME > 0, Y_Fields_alpha_<tag>.out: two
//      header lines, then one 50-character line per realization k (outer) and
//      cell i (inner): k and i each in 10 columns, the value in an exponent
//      field of 30 columns with 20 digits; 52 * (N*K + 2) bytes with CR LF.
//      The line of cell i in realization k is line 2 + (k - 1)*N + i.
//   2  G_Fields_unfmt.out and, when Y_SCHEME > 0,
//      Y_Fields_unfmt_alpha_<tag>.out: one record per realization holding its
//      N values as doubles, K * (8N + 8) bytes, no header record.
//   any other value: no file.
// Every file is written from its start: an old file of the same name is
// replaced, never added to.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vostik {

// FIELDS holds N rows by K columns, column after column (column k =
// realization k). Y_FIELDS is read only when Y_SCHEME > 0.
void WRITE_REALIZATION_FILES(const std::vector<double>& G_FIELDS,
                             const std::vector<double>& Y_FIELDS, std::int32_t N,
                             std::int32_t NMC, std::int32_t option, std::int32_t Y_SCHEME,
                             std::string_view ALPHA_TAG);

// The realization file of field 'G' or 'Y' for option 1 or 2; empty for any
// other option. Y names carry the alpha tag: Y_Fields_alpha_1.25.out.
std::string REALIZATION_FILE_NAME(char field, std::int32_t option, std::string_view ALPHA_TAG);

// alpha as it enters the Y file names: a fixed-point field of 4 columns with
// 2 decimals (1.25 -> "1.25", 0.5 -> "0.50", -0.5 -> "-.50"). A value whose
// rounded form needs more than 4 characters gives "****" and error 63 on
// -5 "Internal Formatted Write" (standard error); the run goes on.
std::string ALPHA_TAG(double alpha);

// Does alpha fit its tag (no asterisks)?
bool alpha_tag_fits(double alpha);

}  // namespace vostik
