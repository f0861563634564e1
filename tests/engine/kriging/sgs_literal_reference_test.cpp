// The whole realization loop written out a second time, step by step in the
// plain form of the algorithm (a full-size table indexed by position, the
// search marker array in double, packed elimination written as three loops,
// ...), on top of the same random generators, covariance model and sort, and
// compared bit for bit with the generator. Any change of a precision, a
// loop order, a draw or a tie order in the generator shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "covariance/covariance_model.h"
#include "covariance/rotation.h"
#include "tests/engine/run_parameters_of.h"
#include "engine/random/additive_uniform.h"
#include "engine/kriging/covariance_table.h"
#include "engine/generate_fields.h"
#include "engine/random/inverse_normal.h"
#include "engine/random/minstd.h"
#include "engine/kriging/sort_with_companions.h"

namespace {

using namespace vostik;

// One run. It holds the grid and cell sizes, the covariance type with sill, nugget, shape, ranges,
// lower range and angles, the realization count, the measurements, the Y scheme with its alpha,
// and the run seed.
struct Case {
    std::string name;
    int nx, ny, nz;
    double dx, dy, dz;
    int cov_type;
    double sill, nugget, shape, a1, a2, a3, a1_lower;
    double t1, t2, t3;
    int nmc;
    int nb_meas;
    std::vector<double> rows;  // (c1, c2, c3, value, error variance) per row
    int y_scheme;
    double alpha;
    int run_seed;
};

// G and Y hold every realization in turn, N values each.
struct Fields {
    std::vector<double> G, Y;
    std::int64_t singular = 0;  // "kriging system is singular" lines
    std::int64_t loaded = 0;    // systems solved with the load
};

// Lets gtest print a case by its name alone.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// ---- the reference ------------------------------------------------------

constexpr std::int64_t S_Y = 501, S_Z = 150801;

// Reproduces one run from the same generators, model and sort, keeping its own state across
// realizations. It holds the grid records, the table and template built on the first realization,
// the singular and loaded counters, and the seeds already taken.
struct Reference {
    const Case& in;
    // minstd draws the perturbations, the realization seeds and the path keys; additive draws the
    // normal deviates of the cells.
    MinstdGenerator minstd;
    AdditiveGenerator additive;
    // records
    int NX = 0, NY = 0, NZ = 0;
    float DX = 0, DY = 0, DZ = 0, x0 = 0, y0 = 0, z0 = 0;
    float radius_sq = 0, search_ratio[2] = {}, search_angle[3] = {};
    COVARIANCE_MODEL model;
    ROTATION_MATRICES rot;
    std::vector<float> mx, my, mz, mv;
    // table and template
    int hx = 0, hy = 0, hz = 0;
    std::vector<float> table;  // position p (from 1) at index p - 1
    std::vector<int> ti, tj, tk;
    float c0 = 0;
    std::int64_t singular = 0, loaded = 0;
    // Index 0 is unused, so a seed indexes its own slot.
    std::vector<bool> seed_taken = std::vector<bool>(32769, false);  // by seed, 1 to 32768

    // Realizations draw their seeds from this generator in turn, so each run starts from the run
    // seed.
    explicit Reference(const Case& c) : in(c) { minstd.MINSTD_SEED(c.run_seed); }

    // Covariance through rotation matrix 1, which simulate sets.
    float cov(float x1, float y1, float z1, float x2, float y2, float z2) {
        float c = 0;
        MODEL_COVARIANCE(x1, y1, z1, x2, y2, z2, model, rot, c);
        return c;
    }
    // Position p = i + 501 (j - 1) + 150801 (k - 1), counted from 1. For example, (1, 1, 1) is
    // index 0. Positions past the built table read as 0.
    float table_at(std::int64_t i, std::int64_t j, std::int64_t k) const {  // from 1
        const std::int64_t p = i + S_Y * (j - 1) + S_Z * (k - 1);
        return p - 1 < static_cast<std::int64_t>(table.size()) ? table[static_cast<std::size_t>(p - 1)] : 0.0f;
    }

    void build_table() {
        // Half-widths are capped at 250, 150 and 150, so 2h + 1 fits the strides of 501 and 301
        // positions.
        hx = std::min(NX - 1, 250), hy = std::min(NY - 1, 150), hz = std::min(NZ - 1, 150);
        // The covariance at zero offset is C0, the variance every simulation and check is measured
        // against.
        float dummy = cov(0, 0, 0, 0, 0, 0);
        c0 = dummy;
        // Sized to the last position written, that of offset (hx, hy, hz).
        table.assign(static_cast<std::size_t>((2 * hx + 1) + S_Y * (2 * hy) + S_Z * (2 * hz)), 0.0f);
        std::vector<double> keys, pos;
        for (int i = -hx; i <= hx; ++i)
            for (int j = -hy; j <= hy; ++j)
                for (int k = -hz; k <= hz; ++k) {
                    const float x = static_cast<float>(i) * DX, y = static_cast<float>(j) * DY,
                                z = static_cast<float>(k) * DZ;
                    // Offset (0, 0, 0) sits at (hx + 1, hy + 1, hz + 1), which the search
                    // recognises as the target itself.
                    const std::int64_t p = (i + hx + 1) + S_Y * (j + hy) + S_Z * (k + hz);
                    const float C = cov(0, 0, 0, x, y, z);
                    table[static_cast<std::size_t>(p - 1)] = C;
                    // Anisotropic squared distance through search matrix 2. Only offsets within
                    // the search radius enter the template.
                    const float q = static_cast<float>(
                        ANISOTROPIC_SQ_DISTANCE(0, 0, 0, x, y, z, model.SEARCH_MATRIX_NUMBER, rot));
                    if (q <= radius_sq) {
                        // Subtracting q 1e-10 puts the nearer of two offsets with equal covariance
                        // first. The key is negated, so the ascending sort gives the largest
                        // covariance first.
                        const float diff = C - q * 1e-10f;
                        keys.push_back(-static_cast<double>(diff));
                        pos.push_back(static_cast<double>(p));
                    }
                }
        // The positions follow their keys through the sort.
        if (keys.size() >= 2) SORT_WITH_COMPANIONS(1, static_cast<std::int64_t>(keys.size()), keys, 1, pos);
        ti.clear(), tj.clear(), tk.clear();
        // Decodes each position back to 1-based table indices. Position 1 gives t = 0 and so (1,
        // 1, 1).
        for (double p : pos) {
            const std::int64_t t = static_cast<std::int64_t>(p) - 1;
            tk.push_back(static_cast<int>(t / S_Z + 1));
            tj.push_back(static_cast<int>((t % S_Z) / S_Y + 1));
            ti.push_back(static_cast<int>((t % S_Z) % S_Y + 1));
        }
    }

    // A solve is taken when every weight, the mean and the variance are
    // finite, the variance lies in [0, C0] up to 2^-23 (n S + C0), S the
    // sum of the magnitudes of the explained variance's terms, the mean
    // within 8 times the larger of sqrt(C0) and the largest measured
    // magnitude, ...
    bool sound(int n, float mean, float variance, double magnitude, bool finite) const {
        // Any non-finite weight, mean or variance fails the check at once.
        if (!finite || !std::isfinite(mean) || !std::isfinite(variance)) return false;
        // The rounding allowance for the variance. With n = 10, magnitude 1 and C0 = 1, it is 11 /
        // 2^23, about 1.31e-6.
        const double rounding = 0x1p-23 * (n * magnitude + static_cast<double>(c0));
        if (variance < -rounding || static_cast<double>(variance) - static_cast<double>(c0) > rounding) return false;
        double largest = 0;
        // The measured magnitude is the largest of all perturbed measured values, not only the
        // neighbours'.
        for (const float v : mv) largest = std::max(largest, static_cast<double>(std::fabs(v)));
        return std::fabs(static_cast<double>(mean)) <= 8.0 * std::max(std::sqrt(static_cast<double>(c0)), largest);
    }
    // ... and a nugget of 1e-6 C0 on the neighbours would not matter: it
    // would bring 1e-6 C0 sum_j w_j^2 into the mean, not below the variance.
    bool matters(double squares, float variance) const {
        // Negated, so NaN squares count as mattering. With C0 = 2 and a sum of squares of 1e5, the
        // nugget brings 0.2, which a variance of 0.2 still covers.
        return !(1e-6 * static_cast<double>(c0) * squares <= std::max(static_cast<double>(variance), 0.0));
    }

    // The origin is the centre of cell 1, so 1.5 adds 1 for counting from 1 and 0.5 for rounding
    // to the nearest centre. With origin 0.5 and size 1, x = 2.0 gives 3, on the boundary, and x =
    // 1.99 gives 2. Points off the grid clamp to 1 or n.
    static void cell_index(int n, float origin, float size, float x, int& index) {
        const float a = ((x - origin) / size) + 1.5f;
        const int t = static_cast<int>(a);
        index = t <= 0 ? 1 : (t > n ? n : t);
    }

    // Packed elimination without pivoting, plain loops (positions from 1).
    static int solve(int n, std::vector<double>& a, std::vector<double>& b, std::vector<double>& x) {
        // Upper triangle packed by columns: A(i, j) with i <= j sits at i + j (j - 1) / 2, so A(2,
        // 3) is at index 4.
        auto A = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i + j * (j - 1) / 2 - 1)]; };
        const double tol = static_cast<double>(1e-7f);
        // By symmetry, A(k, i) stands for A(i, k). Each row is updated only from its diagonal
        // rightwards, the part the packing keeps.
        for (int k = 1; k <= n - 1; ++k) {
            // Returns the first pivot below the float tolerance of 1e-7 as its position, or 0 once
            // every pivot passes.
            if (std::fabs(A(k, k)) < tol) return k;
            const double inv = 1.0 / A(k, k);
            for (int i = k + 1; i <= n; ++i) {
                const double f = A(k, i) * inv;
                for (int j = i; j <= n; ++j) A(i, j) -= f * A(k, j);
                b[static_cast<std::size_t>(i - 1)] -= f * b[static_cast<std::size_t>(k - 1)];
            }
        }
        if (std::fabs(A(n, n)) < tol) return n;
        x[static_cast<std::size_t>(n - 1)] = b[static_cast<std::size_t>(n - 1)] * (1.0 / A(n, n));
        // Back substitution multiplies by the reciprocal of the pivot and sums each row from
        // column n down, an order the bit-for-bit comparison depends on.
        for (int i = n - 1; i >= 1; --i) {
            double s = 0;
            for (int j = n; j >= i + 1; --j) s += A(i, j) * x[static_cast<std::size_t>(j - 1)];
            x[static_cast<std::size_t>(i - 1)] = (b[static_cast<std::size_t>(i - 1)] - s) * (1.0 / A(i, i));
        }
        return 0;
    }

    void simulate(double* G, double* Y, bool first) {
        const std::int64_t N = static_cast<std::int64_t>(NX) * NY * NZ;
        // Matrix 1 serves the covariance and matrix 2 the search, which is why the model's search
        // matrix number is set to 2.
        SET_ROTATION_MATRIX(model.theta_1, model.theta_2, model.theta_3, model.RATIO_2, model.RATIO_3, 1, rot);
        model.SEARCH_MATRIX_NUMBER = 2;
        SET_ROTATION_MATRIX(search_angle[0], search_angle[1], search_angle[2], search_ratio[0], search_ratio[1], 2, rot);
        // The table and template are built once per run and reused by later realizations, whose
        // grid and model are set from the same case.
        if (first) build_table();
        std::vector<double> keys(static_cast<std::size_t>(N)), cells(static_cast<std::size_t>(N));
        // The path generator is reseeded from the first word of the additive generator's current
        // state, and one draw is discarded before the keys.
        minstd.MINSTD_SEED(additive.state().words[0]);
        (void)minstd.MINSTD_UNIFORM(0);
        for (std::int64_t i = 0; i < N; ++i) {
            keys[static_cast<std::size_t>(i)] = minstd.MINSTD_UNIFORM(0);
            cells[static_cast<std::size_t>(i)] = static_cast<double>(i + 1);
        }
        for (int L = 1; L <= 3; ++L) {
            const int K = 4 * L;
            const int nnx = std::max(NX / K, 1), nny = std::max(NY / K, 1), nnz = std::max(NZ / K, 1);
            for (int iz = 1; iz <= nnz; ++iz)
                for (int iy = 1; iy <= nny; ++iy)
                    for (int ix = 1; ix <= nnx; ++ix) {
                        // An axis with fewer than two coarse cells at this level uses index 1, so
                        // short grids still shift cell 1.
                        const int jx = nnx > 1 ? K * ix : 1, jy = nny > 1 ? K * iy : 1, jz = nnz > 1 ? K * iz : 1;
                        keys[static_cast<std::size_t>(jx + (jy - 1) * NX + (jz - 1) * NX * NY - 1)] -= L;
                    }
        }
        // Ascending keys give the path, the coarse cells first.
        if (N >= 2) SORT_WITH_COMPANIONS(1, N, keys, 1, cells);
        // The keys become the marker array: -99 where no measurement lies, otherwise a measurement
        // number.
        for (auto& k : keys) k = -99.0;
        std::vector<char> measured(static_cast<std::size_t>(N), 0);
        const int m = std::max(in.nb_meas, 0);
        auto dist = [&](int l, float cx, float cy, float cz) {
            // L1 distance from a cell centre to a measurement, summed x and y first.
            return (std::fabs(cx - mx[static_cast<std::size_t>(l - 1)]) + std::fabs(cy - my[static_cast<std::size_t>(l - 1)])) +
                   std::fabs(cz - mz[static_cast<std::size_t>(l - 1)]);
        };
        for (int l = 1; l <= m; ++l) {
            int ix, iy, iz;
            cell_index(NX, x0, DX, mx[static_cast<std::size_t>(l - 1)], ix);
            cell_index(NY, y0, DY, my[static_cast<std::size_t>(l - 1)], iy);
            cell_index(NZ, z0, DZ, mz[static_cast<std::size_t>(l - 1)], iz);
            const float cx = static_cast<float>(ix - 1) * DX + x0, cy = static_cast<float>(iy - 1) * DY + y0,
                        cz = static_cast<float>(iz - 1) * DZ + z0;
            const float dl = dist(l, cx, cy, cz);
            const std::int64_t c = ix + static_cast<std::int64_t>(iy - 1) * NX + static_cast<std::int64_t>(iz - 1) * NX * NY;
            double& e = keys[static_cast<std::size_t>(c - 1)];
            // An earlier measurement in the same cell keeps it only if strictly closer. On a tie,
            // the later one wins.
            if (e < 0) {
                e = l;
            } else {
                // Recovers the stored measurement number from the double marker by rounding.
                const int j = static_cast<int>(e + 0.5);
                if (!(dist(j, cx, cy, cz) < dl)) e = l;
            }
        }
        for (std::int64_t i = 0; i < N; ++i) {
            const int l = static_cast<int>(keys[static_cast<std::size_t>(i)] + 0.5);
            if (l > 0) {
                // A marked cell takes its measurement's perturbed value and is counted as
                // measured, so it is a neighbour from the start.
                keys[static_cast<std::size_t>(i)] = static_cast<double>(mv[static_cast<std::size_t>(l - 1)]);
                measured[static_cast<std::size_t>(i)] = 1;
            }
        }
        std::vector<float> field(static_cast<std::size_t>(N));
        std::vector<char> sim(static_cast<std::size_t>(N));
        std::vector<int> path(static_cast<std::size_t>(N));
        for (std::int64_t i = 0; i < N; ++i) {
            // Unmeasured cells hold -99 until simulated, but their flag stays 0, so the search
            // never reads them before then.
            field[static_cast<std::size_t>(i)] = static_cast<float>(keys[static_cast<std::size_t>(i)]);
            sim[static_cast<std::size_t>(i)] = measured[static_cast<std::size_t>(i)];
            path[static_cast<std::size_t>(i)] = static_cast<int>(cells[static_cast<std::size_t>(i)]);
        }
        double m1 = 0, m2 = 0;
        const float sd0 = std::sqrt(c0);
        for (std::int64_t k = 1; k <= N; ++k) {
            const int c = path[static_cast<std::size_t>(k - 1)];
            // Cell number to 1-based indices, x fastest.
            const int iz = (c - 1) / (NX * NY) + 1;
            const int iy = ((c - 1) - (iz - 1) * NX * NY) / NX + 1;
            const int ix = c - (iz - 1) * NX * NY - (iy - 1) * NX;
            const float x = static_cast<float>(ix - 1) * DX + x0, y = static_cast<float>(iy - 1) * DY + y0,
                        z = static_cast<float>(iz - 1) * DZ + z0;
            // search
            std::vector<int> ft, fx, fy, fz;
            std::vector<float> fv;
            // Walks the template in order and stops at 100 neighbours. The entry at (hx + 1, hy +
            // 1, hz + 1) is the target itself.
            for (std::size_t t = 0; t < ti.size() && ft.size() < 100; ++t) {
                if (ti[t] == hx + 1 && tj[t] == hy + 1 && tk[t] == hz + 1) continue;
                const int cx = ix + ti[t] - hx - 1, cy = iy + tj[t] - hy - 1, cz = iz + tk[t] - hz - 1;
                if (cx < 1 || cx > NX || cy < 1 || cy > NY || cz < 1 || cz > NZ) continue;
                const std::size_t p = static_cast<std::size_t>(cx + NX * (cy - 1) + NX * NY * (cz - 1) - 1);
                if (!sim[p] || std::isnan(field[p])) continue;
                ft.push_back(static_cast<int>(t)), fx.push_back(cx), fy.push_back(cy), fz.push_back(cz);
                fv.push_back(field[p]);
            }
            // Without neighbours, or when no solve is taken, the cell is drawn with mean 0 and
            // standard deviation sqrt(C0).
            float mean = 0, sd = sd0;
            const int n = static_cast<int>(ft.size());
            if (n > 0) {
                auto centre = [&](int j, float& px, float& py, float& pz) {
                    px = static_cast<float>(fx[static_cast<std::size_t>(j)] - 1) * DX + x0;
                    py = static_cast<float>(fy[static_cast<std::size_t>(j)] - 1) * DY + y0;
                    pz = static_cast<float>(fz[static_cast<std::size_t>(j)] - 1) * DZ + z0;
                };
                // Offsets beyond the 501 x 301 x 301 positions the strides allow fall back to the
                // model at the two centres, as for the neighbours 260 and 300 cells apart.
                auto lookup = [&](int ddx, int ddy, int ddz, bool& ok) {
                    const int a = hx + 1 + ddx, b = hy + 1 + ddy, cc = hz + 1 + ddz;
                    ok = a >= 1 && a <= 501 && b >= 1 && b <= 301 && cc >= 1 && cc <= 301;
                    return ok ? table_at(a, b, cc) : 0.0f;
                };
                // A is packed like solve's matrix. The elimination overwrites rhs, so r keeps the
                // target covariances for the variance.
                std::vector<double> A(static_cast<std::size_t>(n * (n + 1) / 2)), rhs(static_cast<std::size_t>(n)),
                    r(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
                for (int j = 1; j <= n; ++j) {
                    for (int i = 1; i <= j; ++i) {
                        bool ok;
                        // Neighbour pairs are read at index offset j minus i.
                        float cv = lookup(fx[static_cast<std::size_t>(j - 1)] - fx[static_cast<std::size_t>(i - 1)],
                                          fy[static_cast<std::size_t>(j - 1)] - fy[static_cast<std::size_t>(i - 1)],
                                          fz[static_cast<std::size_t>(j - 1)] - fz[static_cast<std::size_t>(i - 1)], ok);
                        if (!ok) {
                            float ax, ay, az, bx, by, bz;
                            centre(j - 1, ax, ay, az), centre(i - 1, bx, by, bz);
                            cv = cov(ax, ay, az, bx, by, bz);
                        }
                        A[static_cast<std::size_t>(i + j * (j - 1) / 2 - 1)] = cv;
                    }
                    bool ok;
                    // The target's covariances are read at offset target minus neighbour.
                    float cv = lookup(ix - fx[static_cast<std::size_t>(j - 1)], iy - fy[static_cast<std::size_t>(j - 1)],
                                      iz - fz[static_cast<std::size_t>(j - 1)], ok);
                    if (!ok) {
                        float ax, ay, az;
                        centre(j - 1, ax, ay, az);
                        cv = cov(x, y, z, ax, ay, az);
                    }
                    rhs[static_cast<std::size_t>(j - 1)] = cv;
                    r[static_cast<std::size_t>(j - 1)] = cv;
                }
                // The system as it stands, kept for the loaded solve.
                const std::vector<double> A0 = A, rhs0 = rhs;
                int status;
                if (n == 1) {
                    // A single neighbour is divided directly, under the same pivot tolerance as
                    // solve.
                    status = std::fabs(A[0]) < static_cast<double>(1e-7f) ? 1 : 0;
                    if (status == 0) w[0] = rhs[0] / A[0];
                } else {
                    status = solve(n, A, rhs, w);
                }
                bool taken = false;
                if (status == 0) {
                    float s1 = 0, s2 = 0;
                    double magnitude = 0, squares = 0;
                    bool finite = true;
                    for (int j = 0; j < n; ++j) {
                        const double wj = w[static_cast<std::size_t>(j)];
                        // The mean and the explained variance are summed in float, term by term.
                        // The magnitude and the sum of squared weights are summed in double.
                        s1 += static_cast<float>(wj) * fv[static_cast<std::size_t>(j)];
                        const float term = static_cast<float>(wj * r[static_cast<std::size_t>(j)]);
                        s2 += term;
                        magnitude += std::fabs(static_cast<double>(term));
                        squares += wj * wj;
                        finite = finite && std::isfinite(wj);
                    }
                    const float variance = c0 - s2;
                    if (sound(n, s1, variance, magnitude, finite) && !matters(squares, variance)) {
                        mean = s1;
                        // A variance slightly below 0, within the rounding allowance, is clamped
                        // to 0 before the square root.
                        sd = std::sqrt(std::max(variance, 0.0f));
                        taken = true;
                    }
                }
                // With C0 = 0 there is nothing to scale by, so the cell keeps mean 0 and sd 0.
                if (!taken && c0 > 0) {
                    // Divided by C0, 1e-5 on the diagonal; the sums in double.
                    const double scale = 1.0 / static_cast<double>(c0);
                    for (int j = 1; j <= n; ++j) {
                        for (int i = 1; i <= j; ++i) {
                            double& e = A[static_cast<std::size_t>(i + j * (j - 1) / 2 - 1)];
                            e = A0[static_cast<std::size_t>(i + j * (j - 1) / 2 - 1)] * scale;
                            if (i == j) e = e + 1e-5;
                        }
                        rhs[static_cast<std::size_t>(j - 1)] = rhs0[static_cast<std::size_t>(j - 1)] * scale;
                    }
                    if (n == 1) {
                        status = std::fabs(A[0]) < static_cast<double>(1e-7f) ? 1 : 0;
                        if (status == 0) w[0] = rhs[0] / A[0];
                    } else {
                        status = solve(n, A, rhs, w);
                    }
                    if (status == 0) {
                        // Here the sums run in double and are rounded to float only at the end,
                        // unlike the first solve.
                        double s1 = 0, s2 = 0, magnitude = 0, squares = 0;
                        bool finite = true;
                        for (int j = 0; j < n; ++j) {
                            const double wj = w[static_cast<std::size_t>(j)];
                            s1 += wj * static_cast<double>(fv[static_cast<std::size_t>(j)]);
                            const double term = wj * r[static_cast<std::size_t>(j)];
                            s2 += term;
                            magnitude += std::fabs(term);
                            squares += wj * wj;
                            finite = finite && std::isfinite(wj);
                        }
                        const float m1f = static_cast<float>(s1);
                        // The variance uses the unscaled r, so it is in the units of C0.
                        const float variance = static_cast<float>(static_cast<double>(c0) - s2);
                        if (sound(n, m1f, variance, magnitude, finite) && !matters(squares, variance)) {
                            mean = m1f;
                            sd = std::sqrt(std::max(variance, 0.0f));
                            taken = true;
                            ++loaded;
                        }
                    }
                }
                // Counts cells with neighbours that were drawn without them, once per cell.
                if (!taken) ++singular;
            }
            // One draw per path cell, measured or not, so the additive stream stays aligned with
            // the path.
            double u = additive.ADDITIVE_UNIFORM();
            const float zz = INVERSE_NORMAL(u);
            const std::size_t uc = static_cast<std::size_t>(c - 1);
            if (!measured[uc]) field[uc] = sd * zz + mean;
            sim[uc] = 1;
            if (in.y_scheme > 0) {
                // On the first path cell, the Y offsets start at that cell's value for scheme 2
                // and at 0 otherwise.
                if (k == 1) m1 = m2 = in.y_scheme == 2 ? static_cast<double>(field[uc]) : 0.0;
                const double d = static_cast<double>(field[uc]) - m1;
                // A second draw per cell, taken only when a Y scheme is on.
                double u2 = additive.ADDITIVE_UNIFORM();
                const float ww = INVERSE_NORMAL(u2);
                // The product is rounded to float before m2 is added in double.
                Y[uc] = static_cast<double>(static_cast<float>(d * std::exp((2.0 - in.alpha) * static_cast<double>(ww)))) + m2;
            }
        }
        for (std::int64_t i = 0; i < N; ++i) G[i] = field[static_cast<std::size_t>(i)];
    }

    Fields run() {
        // c is at least 1, so a run without measurements takes the first row's value as its mean.
        const int m = std::max(in.nb_meas, 0), c = in.nb_meas > 0 ? in.nb_meas : 1;
        double mean = 0;
        for (int i = 0; i < c; ++i) mean += in.rows[static_cast<std::size_t>(i * 5 + 3)] / c;
        const std::int64_t N = static_cast<std::int64_t>(in.nx) * in.ny * in.nz;
        Fields out;
        out.G.assign(static_cast<std::size_t>(N * in.nmc), 0.0);
        out.Y.assign(out.G.size(), 0.0);
        std::vector<double> Gw(static_cast<std::size_t>(N)), Yw(static_cast<std::size_t>(N));
        for (int r = 1; r <= in.nmc; ++r) {
            // Each measured value is centred on the mean and perturbed by the square root of its
            // error variance times a Box-Muller normal from minstd, all before the seed is drawn.
            std::vector<double> pert(static_cast<std::size_t>(m));
            for (int i = 0; i < m; ++i) {
                const double g = box_muller_normal(minstd);
                pert[static_cast<std::size_t>(i)] = (in.rows[static_cast<std::size_t>(i * 5 + 3)] - mean) +
                                                    std::sqrt(in.rows[static_cast<std::size_t>(i * 5 + 4)]) * g;
            }
            // A seed an earlier realization took is drawn again; past 32768
            // realizations realization r takes its widened seed under the
            // run seed.
            std::int32_t seed = 0;
            if (r > 32768) {
                seed = widened_seed(r, static_cast<std::uint32_t>(in.run_seed));
            } else {
                do seed = minstd.MINSTD_INTEGER() + 1;
                while (seed_taken[static_cast<std::size_t>(seed)]);
                seed_taken[static_cast<std::size_t>(seed)] = true;
            }
            std::fill(Gw.begin(), Gw.end(), 0.0), std::fill(Yw.begin(), Yw.end(), 0.0);
            // configure
            NX = in.nx, NY = in.ny, NZ = in.nz;
            DX = static_cast<float>(in.dx), DY = static_cast<float>(in.dy), DZ = static_cast<float>(in.dz);
            // The origin is the centre of the first cell.
            x0 = DX * 0.5f, y0 = DY * 0.5f, z0 = DZ * 0.5f;
            additive.set_seed(seed);
            // The first 1000 additive draws after the seed are discarded.
            for (int i = 0; i < 1000; ++i) (void)additive.ADDITIVE_UNIFORM();
            const float a1 = static_cast<float>(in.a1), a2 = static_cast<float>(in.a2), a3 = static_cast<float>(in.a3);
            const float R = 6.0f * a1;
            radius_sq = R * R;
            // Both ratios come out as a2 / a1 and a3 / a1, from a radius of 6 a1.
            search_ratio[0] = (6.0f * a2) / R, search_ratio[1] = (6.0f * a3) / R;
            search_angle[0] = static_cast<float>(in.t1), search_angle[1] = static_cast<float>(in.t2),
            search_angle[2] = static_cast<float>(in.t3);
            model.STRUCTURE_COUNT = 1;
            model.MODEL_CODE = model_code_of(in.cov_type);
            model.theta_1 = search_angle[0], model.theta_2 = search_angle[1], model.theta_3 = search_angle[2];
            model.a1 = a1;
            // The floor of 1e-20 keeps a zero a1 from dividing by zero.
            model.RATIO_2 = a2 / std::max(a1, 1e-20f), model.RATIO_3 = a3 / std::max(a1, 1e-20f);
            model.NUGGET = static_cast<float>(in.nugget), model.SILL = static_cast<float>(in.sill);
            model.SHAPE_PARAM = static_cast<float>(in.shape), model.a1_lower = static_cast<float>(in.a1_lower);
            mx.assign(static_cast<std::size_t>(m), 0), my = mx, mz = mx, mv = mx;
            for (int i = 0; i < m; ++i) {
                mx[static_cast<std::size_t>(i)] = static_cast<float>(in.rows[static_cast<std::size_t>(i * 5 + 1)]);
                // The first row column goes to y and the second to x.
                my[static_cast<std::size_t>(i)] = static_cast<float>(in.rows[static_cast<std::size_t>(i * 5 + 0)]);
                mz[static_cast<std::size_t>(i)] = static_cast<float>(in.rows[static_cast<std::size_t>(i * 5 + 2)]);
                mv[static_cast<std::size_t>(i)] = static_cast<float>(pert[static_cast<std::size_t>(i)]);
            }
            // The table is built on the first realization only.
            simulate(Gw.data(), Yw.data(), r == 1);
            for (std::int64_t i = 0; i < N; ++i) {
                // The mean removed from the measured values is added back to G and to Y.
                out.G[static_cast<std::size_t>((r - 1) * N + i)] = Gw[static_cast<std::size_t>(i)] + mean;
                out.Y[static_cast<std::size_t>((r - 1) * N + i)] = Yw[static_cast<std::size_t>(i)] + mean;
            }
        }
        out.singular = singular;
        out.loaded = loaded;
        return out;
    }
};

// ---- the generator ------------------------------------------------------

Fields run_generator(const Case& in) {
    const std::int64_t N = static_cast<std::int64_t>(in.nx) * in.ny * in.nz;
    const auto measurements = vostik_test::measurement_arrays(in.rows, in.nb_meas);
    Fields out;
    // Prefilled with -5, so any element the generator leaves unwritten shows as a difference.
    out.G.assign(static_cast<std::size_t>(N * in.nmc), -5.0);
    out.Y.assign(out.G.size(), -5.0);
    MinstdGenerator minstd;
    // The same run seed as the reference, so both draw the same perturbations and realization
    // seeds.
    minstd.MINSTD_SEED(in.run_seed);
    SimulationMessages quiet;
    // Counts the singular lines and reads the loaded count from the leading number of the summary
    // line.
    quiet.console = [&out](std::string_view t) {
        out.singular += t == " kriging system is singular";
        if (t.find("too ill-conditioned to solve as they stand") != std::string_view::npos)
            out.loaded = std::strtoll(std::string(t).c_str(), nullptr, 10);
    };
    quiet.run_log = [](std::string_view) {};
    FieldGenerator gen(minstd, quiet);
    // Writes every realization into G and Y in the reference's layout.
    gen.GENERATE_FIELDS(1, in.nmc, vostik_test::run_parameters_of(in), measurements.inputs(),
                        static_cast<std::int32_t>(N), 0, out.G.data(), out.Y.data());
    return out;
}

// Each case lists, in order: grid size, cell sizes, covariance type, sill, nugget, shape, a1, a2,
// a3, a1_lower, three angles, realizations, measurement count, rows, Y scheme, alpha and run seed.
std::vector<Case> cases() {
    return {
        {"exponential_2d_measured_y1", 12, 9, 1, 1.0, 1.5, 1.0, 1, 1.7, 0.01, 0.5, 3.0, 3.0, 3.0, 0, 0, 0, 0, 4, 3,
         {2.2, 5.1, 0.4, 1.3, 0.01, 7.0, 3.3, 0.5, -0.4, 0.0, 7.2, 3.4, 0.5, 0.2, 0.02}, 1, 1.3, 48271},
        {"spherical_3d_anisotropic_y2", 9, 8, 6, 1.0, 1.0, 0.5, 3, 1.0, 0.001, 0.5, 3.5, 2.0, 1.0, 0, 30, 10, 5, 3,
         1, {3.0, 4.0, 1.0, 2.5, 0.1}, 2, 1.0, 12345},
        {"gaussian_no_data", 10, 10, 2, 1.0, 1.0, 1.0, 4, 2.0, 0.05, 0.5, 2.5, 1.5, 1.0, 20, 0, 0, 0, 3, 0,
         {0, 0, 0, 0.7, 0}, 0, 1.5, 777},
        {"matern_wide_x_far_neighbours", 260, 2, 1, 1.0, 1.0, 1.0, 5, 1.0, 0.01, 1.5, 60.0, 60.0, 60.0, 0, 0, 0, 0, 1,
         0, {0, 0, 0, 0, 0}, 0, 1.5, 99},
        // Longer than the table along x, but the search reaches less than
        // half the table: every neighbour pair is read from the table. (In
        // the Matern case before, the early cells' neighbours span more than
        // the table and the later ones' less.)
        {"exponential_long_x_pairs_in_table", 300, 3, 1, 1.0, 1.0, 1.0, 1, 1.0, 0.01, 0.5, 2.5, 2.5, 2.5, 0, 0, 0, 0,
         2, 0, {0, 0, 0, 0, 0}, 0, 1.5, 4242},
        {"gaussian_singular_systems", 7, 6, 1, 1.0, 1.0, 1.0, 4, 1.0, 0.0, 0.5, 6.0, 6.0, 6.0, 0, 0, 0, 0, 2, 0,
         {0, 0, 0, 0, 0}, 0, 1.5, 31},
        // Out of the grid, on a cell boundary, and two at equal distance from one centre.
        {"placement_ties_and_clamping", 6, 5, 2, 1.0, 1.0, 1.0, 1, 1.0, 0.01, 0.5, 1.5, 1.5, 1.5, 0, 0, 0, 0, 2, 4,
         {2.5, 1.25, 0.5, 3.0, 0.0, 2.5, 1.75, 0.5, -2.0, 0.0, -3.0, 9.0, 7.0, 1.0, 0.0, 2.0, 3.0, 1.0, 0.5, 0.0},
         2, 0.5, 2024},
        // Cells of 1e-5, range 4e-5: neighbours at zero distance, systems
        // solved with the load and systems that fail even so.
        {"tiny_cells_drawn_alone", 6, 5, 1, 1e-5, 1e-5, 1e-5, 1, 1.0, 0.01, 0.5, 4e-5, 4e-5, 4e-5, 0, 0, 0, 0, 2,
         0, {0, 0, 0, 0, 0}, 0, 1.5, 8080},
        {"exponential_zero_nugget", 8, 8, 1, 1.0, 1.0, 1.0, 1, 1.0, 0.0, 0.5, 2.0, 2.0, 2.0, 0, 0, 0, 0, 2, 0,
         {0, 0, 0, 0, 0}, 1, 1.0, 5},
        // Realization 4 draws realization 1's seed 3814 and draws again.
        {"repeated_seed_drawn_again", 6, 5, 1, 1.0, 1.0, 1.0, 1, 1.0, 0.01, 0.5, 2.0, 2.0, 2.0, 0, 0, 0, 0, 5, 1,
         {2.5, 3.5, 0.5, 0.7, 0.04}, 0, 1.5, 3205},
        // Realization 3 draws seed 1, which reseeds the path like any other.
        {"seed_one_reseeds", 5, 4, 1, 1.0, 1.0, 1.0, 3, 1.0, 0.01, 0.5, 3.0, 3.0, 3.0, 0, 0, 0, 0, 4, 2,
         {1.5, 2.5, 0.5, 0.3, 0.05, 3.2, 4.1, 0.5, -0.5, 0.2}, 1, 1.5, 14229},
    };
}

class LiteralReference : public ::testing::TestWithParam<Case> {};

TEST_P(LiteralReference, GeneratorMatchesBitForBit) {
    const Case& c = GetParam();
    // The reference is run once and compared with both generator runs.
    Reference ref(c);
    const Fields want = ref.run();
    // The generator with its field inside the search template's margin and
    // on the grid itself.
    for (bool margin : {true, false}) {
        SCOPED_TRACE(margin ? "field inside the template's margin" : "field on the grid itself");
        // The margin setting is global, so it is restored to allowed before any assertion can
        // leave the test.
        set_search_margin_allowed(margin);
        const Fields got = run_generator(c);
        set_search_margin_allowed(true);
        ASSERT_EQ(want.G.size(), got.G.size());
        std::int64_t g_diff = 0, y_diff = 0, first = -1;
        for (std::size_t i = 0; i < want.G.size(); ++i) {
            // Compared byte for byte, so NaN matches NaN and 0 differs from -0.
            if (std::memcmp(&want.G[i], &got.G[i], sizeof(double)) != 0) {
                if (first < 0) first = static_cast<std::int64_t>(i);
                ++g_diff;
            }
            if (std::memcmp(&want.Y[i], &got.Y[i], sizeof(double)) != 0) ++y_diff;
        }
        EXPECT_EQ(g_diff, 0) << "first differing G element " << first << ": "
                             << (first >= 0 ? want.G[static_cast<std::size_t>(first)] : 0) << " vs "
                             << (first >= 0 ? got.G[static_cast<std::size_t>(first)] : 0);
        EXPECT_EQ(y_diff, 0);
        EXPECT_EQ(want.singular, got.singular);
        EXPECT_EQ(want.loaded, got.loaded);
        // Only the two cases built for it must load systems, and only the tiny cells must also
        // draw cells without their neighbours.
        if (c.name == "gaussian_singular_systems") {
            EXPECT_GT(got.loaded, 0);
        } else if (c.name == "tiny_cells_drawn_alone") {
            EXPECT_GT(got.loaded, 0);
            EXPECT_GT(got.singular, 0);
        } else {
            // Valid runs (the exponential without nugget too) solve every
            // system as it stands.
            EXPECT_EQ(got.loaded, 0);
            EXPECT_EQ(got.singular, 0);
        }
    }
}

// Each case runs under its own name.
INSTANTIATE_TEST_SUITE_P(Cases, LiteralReference, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
