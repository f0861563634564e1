#pragma once
// Reading one realization of G back from G_Fields.out, the generator's text
// realization file: two header lines, then one line per cell and realization
// (realization number, cell number iEle, value), the realizations one after
// the other, each in iEle order.
//
// The file is opened for reading only: a missing file is never created. Every
// line of the realization must carry the expected realization and cell
// number, so a file written for another grid or by another run is refused
// instead of being shown as a wrong field. Failures throw GFieldsError,
// whose text is meant for the user's message box; nothing is written.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vostik {

inline constexpr const char* G_FIELDS_FILE = "G_Fields.out";

class GFieldsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest magnitude of a value the plots take: half the squared
// difference of two values (a semivariance) stays a single-precision number.
inline constexpr double MAX_PLOTTED_MAGNITUDE = 1e19;

// The NX*NY*NZ values of realization `r` (from 1) in iEle order, read from
// `file`. The lines read are 3 + (r - 1)*N to 2 + r*N. Throws GFieldsError
// when the file is missing or unreadable, is too small for those lines (known
// from its size before any memory is asked for them), ends before the
// realization does, holds a line that is not two integers and a number,
// holds a line whose realization or cell number is not the expected one,
// holds a value beyond MAX_PLOTTED_MAGNITUDE, continues the realization
// beyond N cells (a file written for a larger grid), or when the memory for
// the values cannot be had. A file written for another grid or with fewer
// realizations is described in the user's words first (the cells of its
// realizations against the grid's, or how many realizations it holds), the
// line at fault after.
std::vector<double> read_g_fields(const std::filesystem::path& file, std::int32_t nx,
                                  std::int32_t ny, std::int32_t nz, std::int32_t r);

}  // namespace vostik
