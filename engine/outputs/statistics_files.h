#pragma once
// Grid.out and the statistics files: per-cell mean and variance and the
// packed covariance, of G and of Y, each as a text file (option 1) or a
// one-record unformatted file (option 2). Any other option writes nothing for
// its statistic and leaves its array untouched.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vostik {

// Writes Grid.out, then the G mean, covariance and variance files that
// OUTPUT_OPTIONS (mean, covariance, variance, realizations) ask for.
void WRITE_G_STATISTICS(const std::vector<double>& FIELD_MEAN,
                        const std::vector<double>& FIELD_COVARIANCE,
                        const std::vector<double>& FIELD_VARIANCE, std::int32_t N,
                        std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                        double DZ, const std::array<std::int32_t, 4>& OUTPUT_OPTIONS);

// Writes the Y mean, covariance and variance files, their names carrying
// ALPHA_TAG. NX to DZ are not used.
void WRITE_Y_STATISTICS(const std::vector<double>& FIELD_MEAN,
                        const std::vector<double>& FIELD_COVARIANCE,
                        const std::vector<double>& FIELD_VARIANCE, std::int32_t N,
                        std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                        double DZ, const std::array<std::int32_t, 4>& OUTPUT_OPTIONS,
                        std::string_view ALPHA_TAG);

// The name of a statistics file: kind "Mean", "Var" or "Cov", field 'G' or
// 'Y', option 1 (text) or 2 (record file); Y names carry the alpha tag.
// Empty for any other option.
std::string STATISTICS_FILE_NAME(std::string_view kind, char field, std::int32_t option,
                                 std::string_view ALPHA_TAG = {});

// Grid.out: the centre of every cell in iEle order (x fastest, then y, then
// z). Two header lines, then one 70-character line per cell: iEle in 10
// columns and the centre's x, y and z, each in an exponent field of 20
// columns with 10 digits. The centre of cell (ix, iy, iz) is
// ((ix - 1 + 0.5)*DX, (iy - 1 + 0.5)*DY, (iz - 1 + 0.5)*DZ).
void WRITE_GRID_FILE(std::int32_t NX, std::int32_t NY, std::int32_t NZ, double DX, double DY,
                     double DZ);

// The centre coordinate of cell index (1-based) along an axis of cell size d.
inline double cell_centre(std::int32_t index, double d) {
    return (static_cast<double>(index - 1) + 0.5) * d;
}

}  // namespace vostik
