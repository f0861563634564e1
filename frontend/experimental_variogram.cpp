// The experimental semivariogram, summed by cell offset (see the header).
#include "frontend/experimental_variogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace vostik {

namespace {

// The distinct values of |c[i + delta] - c[i]| over the positions i of one
// axis, with how many positions give each, sorted increasingly. The centres
// are single-precision values, their differences taken in double precision.
struct Differences {
    std::vector<double> value;
    std::vector<std::int64_t> count;
};

Differences differences(const std::vector<float>& c, std::size_t delta) {
    std::vector<double> all;
    all.reserve(c.size() - delta);
    for (std::size_t i = 0; i + delta < c.size(); ++i)
        all.push_back(std::fabs(static_cast<double>(c[i + delta]) - static_cast<double>(c[i])));
    std::sort(all.begin(), all.end());
    Differences d;
    for (double v : all) {
        if (d.value.empty() || d.value.back() != v) {
            d.value.push_back(v);
            d.count.push_back(0);
        }
        ++d.count.back();
    }
    return d;
}

// The distance of a pair from its coordinate differences: the double square
// root rounded to single precision.
inline float pair_distance(double ax, double ay) {
    return static_cast<float>(std::sqrt(ax * ax + ay * ay));
}

// Class of a distance, from 1; 0 when the pair does not count (d >= D).
inline std::int32_t class_of(float d, const LagClasses& c) {
    if (!(d < c.D)) return 0;
    const float q = d / c.W;
    return static_cast<std::int32_t>(q) + 1;  // q >= 0 and below NB_LAG: checked by the caller
}

typedef double v2d __attribute__((vector_size(16)));

inline v2d load2(const double* p) {
    v2d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Sum of (b[t] - a[t])^2 for t < n, with four partial sums in a fixed order.
inline double row_squares(const double* a, const double* b, std::int64_t n) {
    v2d s0 = {0.0, 0.0}, s1 = {0.0, 0.0};
    std::int64_t t = 0;
    for (; t + 4 <= n; t += 4) {
        const v2d d0 = load2(b + t) - load2(a + t);
        const v2d d1 = load2(b + t + 2) - load2(a + t + 2);
        s0 += d0 * d0;
        s1 += d1 * d1;
    }
    double s = (s0[0] + s0[1]) + (s1[0] + s1[1]);
    for (; t < n; ++t) {
        const double d = b[t] - a[t];
        s += d * d;
    }
    return s;
}

// One horizontal offset (dxo, dyo) with dyo >= 0: all pairs whose second
// cell lies dxo columns and dyo rows from the first, at every vertical
// offset (only upward ones when the horizontal offset is 0).
struct Offset {
    std::int32_t dxo = 0, dyo = 0;
    std::int32_t uniform_class = 0;  // > 0: every pair in this class; 0: mixed
    double weight = 0.0;             // pairs visited, for the progress
};

}  // namespace

std::vector<float> cell_centres(std::int32_t n, float size) {
    std::vector<float> c(static_cast<std::size_t>(n > 0 ? n : 0));
    for (std::int32_t i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = (static_cast<float>(i + 1) - 0.5f) * size;
    return c;
}

LagClasses lag_classes_of(std::int32_t nx, std::int32_t ny, std::int32_t nz, float dx, float dy,
                           float dz) {
    if (nx < 1 || ny < 1 || nz < 1)
        throw std::invalid_argument("the grid needs at least one cell along x, y and z (Nx = " +
                                    std::to_string(nx) + ", Ny = " + std::to_string(ny) +
                                    ", Nz = " + std::to_string(nz) + ")");
    if (!(dx > 0.0f) || !(dy > 0.0f) || !std::isfinite(dx) || !std::isfinite(dy) ||
        (nz > 1 && !std::isfinite(dz)))
        throw std::invalid_argument("the cell sizes must be positive numbers (DX = " +
                                    std::to_string(dx) + ", DY = " + std::to_string(dy) + ")");
    LagClasses c;
    c.D = 0.5f * std::min(static_cast<float>(nx) * dx, static_cast<float>(ny) * dy);
    c.W = nz <= 1 ? 2.5f * std::max(dx, dy) : 2.5f * std::max(std::max(dx, dy), dz);
    const float q = c.D / c.W + 1.0f;
    if (!std::isfinite(c.D) || !std::isfinite(c.W) || !(q >= 1.0f) ||
        !(q < static_cast<float>(std::numeric_limits<std::int32_t>::max())))
        throw std::invalid_argument("the grid gives no valid lag classes");
    c.NB_LAG = static_cast<std::int32_t>(q);
    return c;
}

ExperimentalVariogramResult EXPERIMENTAL_VARIOGRAM(
    const std::vector<double>& values, std::int32_t nx, std::int32_t ny, std::int32_t nz,
    float dx, float dy, float dz, const std::function<void(double)>& progress) {
    ExperimentalVariogramResult r;
    r.classes = lag_classes_of(nx, ny, nz, dx, dy, dz);
    const LagClasses& cls = r.classes;
    const std::size_t nlag = static_cast<std::size_t>(cls.NB_LAG);
    const std::int64_t NX = nx, NY = ny, NZ = nz;
    if (static_cast<std::int64_t>(values.size()) != NX * NY * NZ)
        throw std::invalid_argument("the realization holds " + std::to_string(values.size()) +
                                    " values, the grid " + std::to_string(NX * NY * NZ) +
                                    " cells");
    r.NB_VAL.assign(nlag, 0);
    r.V_LAG.assign(nlag, 0.0);
    r.V_EXP.assign(nlag, 0.0);
    if (progress) progress(0.0);

    const std::vector<float> xc = cell_centres(nx, dx), yc = cell_centres(ny, dy);

    // Coordinate differences of each column and row offset, as far as they
    // can still give a distance below D (they grow with the offset).
    const auto build = [&](const std::vector<float>& c) {
        std::vector<Differences> lists;
        for (std::size_t delta = 0; delta < c.size(); ++delta) {
            Differences d = differences(c, delta);
            if (!(d.value.front() < static_cast<double>(cls.D))) break;
            lists.push_back(std::move(d));
        }
        return lists;
    };
    const std::vector<Differences> xdiff = build(xc), ydiff = build(yc);

    const auto checked_class = [&](float d) {
        const std::int32_t k = class_of(d, cls);
        if (k > cls.NB_LAG) throw std::logic_error("lag class beyond NB_LAG");
        return k;
    };

    // Pass 1: pair counts and distance sums, exactly per pair distance, and
    // the list of offsets whose squared differences are to be summed.
    const std::int64_t zpairs_all = NZ * NZ;            // every vertical offset
    const std::int64_t zpairs_up = NZ * (NZ - 1) / 2;   // upward ones only
    std::vector<Offset> offsets;
    double total_weight = 0.0;
    const std::int32_t max_dx = static_cast<std::int32_t>(xdiff.size()) - 1;
    const std::int32_t max_dy = static_cast<std::int32_t>(ydiff.size()) - 1;
    for (std::int32_t dyo = 0; dyo <= max_dy; ++dyo) {
        for (std::int32_t dxo = (dyo == 0 ? 0 : -max_dx); dxo <= max_dx; ++dxo) {
            const bool vertical_only = (dxo == 0 && dyo == 0);
            if (dyo == 0 && dxo < 0) continue;
            const std::int64_t zpairs = vertical_only ? zpairs_up : zpairs_all;
            if (zpairs == 0) continue;
            const Differences& xd = xdiff[static_cast<std::size_t>(std::abs(dxo))];
            const Differences& yd = ydiff[static_cast<std::size_t>(dyo)];
            if (checked_class(pair_distance(xd.value.front(), yd.value.front())) == 0) continue;
            Offset o;
            o.dxo = dxo;
            o.dyo = dyo;
            bool uniform = true;
            std::int32_t first = -1;
            for (std::size_t a = 0; a < xd.value.size(); ++a) {
                for (std::size_t b = 0; b < yd.value.size(); ++b) {
                    const float d = pair_distance(xd.value[a], yd.value[b]);
                    const std::int32_t k = checked_class(d);
                    if (first < 0) first = k;
                    if (k != first) uniform = false;
                    if (k == 0) continue;
                    const std::int64_t n = xd.count[a] * yd.count[b] * zpairs;
                    r.NB_VAL[static_cast<std::size_t>(k - 1)] += n;
                    r.V_LAG[static_cast<std::size_t>(k - 1)] += static_cast<double>(n) * static_cast<double>(d);
                }
            }
            o.uniform_class = uniform ? first : 0;
            o.weight = static_cast<double>((NX - std::abs(dxo)) * (NY - dyo) * zpairs);
            total_weight += o.weight;
            offsets.push_back(o);
        }
    }

    // Pass 2: the squared differences of every offset.
    const double* v = values.data();
    const auto cell = [&](std::int64_t ix, std::int64_t iy, std::int64_t iz) {
        return v + (iz * NY + iy) * NX + ix;
    };
    double done = 0.0, reported = 0.0;
    std::vector<std::int32_t> xi, yi, table;
    for (const Offset& o : offsets) {
        const std::int64_t ax = std::abs(o.dxo);
        const std::int64_t x0 = o.dxo < 0 ? ax : 0;  // first column of the first cell
        const std::int64_t len = NX - ax;
        const std::int32_t zmin = (o.dxo == 0 && o.dyo == 0) ? 1 : -(nz - 1);
        if (o.uniform_class > 0) {
            double s = 0.0;
            for (std::int32_t dzo = zmin; dzo <= nz - 1; ++dzo) {
                const std::int64_t z0 = dzo < 0 ? -dzo : 0, z1 = dzo > 0 ? NZ - dzo : NZ;
                for (std::int64_t iz = z0; iz < z1; ++iz)
                    for (std::int64_t iy = 0; iy + o.dyo < NY; ++iy)
                        s += row_squares(cell(x0, iy, iz), cell(x0 + o.dxo, iy + o.dyo, iz + dzo), len);
            }
            r.V_EXP[static_cast<std::size_t>(o.uniform_class - 1)] += s;
        } else {
            // The pairs of this offset fall in different classes (or only
            // some count): classify each pair by its own distance.
            const Differences& xd = xdiff[static_cast<std::size_t>(ax)];
            const Differences& yd = ydiff[static_cast<std::size_t>(o.dyo)];
            const auto index_of = [](const Differences& d, double value) {
                return static_cast<std::int32_t>(
                    std::lower_bound(d.value.begin(), d.value.end(), value) - d.value.begin());
            };
            xi.assign(static_cast<std::size_t>(len), 0);
            for (std::int64_t t = 0; t < len; ++t) {
                const std::size_t i = static_cast<std::size_t>(x0 + t);
                const std::size_t j = static_cast<std::size_t>(x0 + t + o.dxo);
                xi[static_cast<std::size_t>(t)] = index_of(
                    xd, std::fabs(static_cast<double>(xc[j]) - static_cast<double>(xc[i])));
            }
            yi.assign(static_cast<std::size_t>(NY - o.dyo), 0);
            for (std::int64_t iy = 0; iy + o.dyo < NY; ++iy)
                yi[static_cast<std::size_t>(iy)] = index_of(
                    yd, std::fabs(static_cast<double>(yc[static_cast<std::size_t>(iy + o.dyo)]) -
                                  static_cast<double>(yc[static_cast<std::size_t>(iy)])));
            const std::size_t nb = yd.value.size();
            table.assign(xd.value.size() * nb, 0);
            for (std::size_t a = 0; a < xd.value.size(); ++a)
                for (std::size_t b = 0; b < nb; ++b)
                    table[a * nb + b] = checked_class(pair_distance(xd.value[a], yd.value[b]));
            for (std::int32_t dzo = zmin; dzo <= nz - 1; ++dzo) {
                const std::int64_t z0 = dzo < 0 ? -dzo : 0, z1 = dzo > 0 ? NZ - dzo : NZ;
                for (std::int64_t iz = z0; iz < z1; ++iz)
                    for (std::int64_t iy = 0; iy + o.dyo < NY; ++iy) {
                        const double* a = cell(x0, iy, iz);
                        const double* b = cell(x0 + o.dxo, iy + o.dyo, iz + dzo);
                        const std::int32_t* row = &table[static_cast<std::size_t>(yi[static_cast<std::size_t>(iy)])];
                        for (std::int64_t t = 0; t < len; ++t) {
                            const std::int32_t k = row[static_cast<std::size_t>(xi[static_cast<std::size_t>(t)]) * nb];
                            if (k == 0) continue;
                            const double d = b[t] - a[t];
                            r.V_EXP[static_cast<std::size_t>(k - 1)] += d * d;
                        }
                    }
            }
        }
        done += o.weight;
        if (progress && total_weight > 0.0 && done - reported >= 0.01 * total_weight) {
            reported = done;
            progress(done / total_weight);
        }
    }

    // Class statistics: mean distance and semivariance; an empty class keeps
    // its centre and a semivariance of 0.
    for (std::size_t k = 0; k < nlag; ++k) {
        if (r.NB_VAL[k] > 0) {
            const double n = static_cast<double>(r.NB_VAL[k]);
            r.V_LAG[k] = r.V_LAG[k] / n;
            r.V_EXP[k] = r.V_EXP[k] / n * 0.5;
        } else {
            r.V_LAG[k] = static_cast<double>((static_cast<float>(k + 1) - 0.5f) * cls.W);
            r.V_EXP[k] = 0.0;
        }
    }
    if (progress) progress(1.0);
    return r;
}

}  // namespace vostik
