// Compares the library with the reference table computed by scipy
// (make_reference.py beside this file), with tolerances that fit single
// precision, and prints the largest errors found per kind of case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "covariance/covariance_model.h"
#include "covariance/platform_special.h"

namespace {

using namespace vostik;

struct Row {
    std::string kind;
    std::vector<double> v;
    int line = 0;
};

std::vector<Row> read_table() {
    const std::string path = std::string(VOSTIK_SOURCE_DIR) + "/tests/covariance/reference_cases.tsv";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::vector<Row> rows;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Row r;
        r.line = n;
        s >> r.kind;
        double d;
        while (s >> d) r.v.push_back(d);
        rows.push_back(r);
    }
    return rows;
}

// Largest errors per kind: absolute, relative (over values of magnitude
// 1e-3 and more) and as a fraction of the tolerance.
struct Tally {
    struct Max { double abs = 0, rel = 0, of_tol = 0; int count = 0; };
    std::map<std::string, Max> by_kind;
    void add(const std::string& kind, double got, double expected, double tol) {
        Max& m = by_kind[kind];
        const double err = std::fabs(got - expected);
        m.abs = std::max(m.abs, err);
        if (std::fabs(expected) >= 1e-3) m.rel = std::max(m.rel, err / std::fabs(expected));
        m.of_tol = std::max(m.of_tol, tol > 0 ? err / tol : (err > 0 ? 1e9 : 0.0));
        m.count += 1;
    }
    void print() const {
        for (const auto& [kind, m] : by_kind) {
            std::printf("reference %-7s %4d values: max abs error %.3g, max rel error %.3g, "
                        "max error / tolerance %.3g\n",
                        kind.c_str(), m.count, m.abs, m.rel, m.of_tol);
        }
    }
};

double expect_close(double got, double expected, double rel, double abs, const Row& r,
                    const char* what) {
    const double tol = rel * std::fabs(expected) + abs;
    EXPECT_LE(std::fabs(got - expected), tol)
        << r.kind << " line " << r.line << " " << what << ": got " << got << ", expected "
        << expected;
    return tol;
}

TEST(ReferenceTable, AgreesWithScipy) {
    const auto rows = read_table();
    ASSERT_GT(rows.size(), 300u);
    Tally tally;
    for (const Row& r : rows) {
        const auto& v = r.v;
        if (r.kind == "IGR") {
            const int mode = static_cast<int>(v[2]);
            float P = -1.0f, Q = -1.0f;
            INCOMPLETE_GAMMA_RATIO(static_cast<float>(v[0]), static_cast<float>(v[1]), P, Q, mode);
            // Single precision: a few units in the last place of P and Q, and
            // 1 - P (or 1 - Q) carries an absolute rounding of about 6e-8.
            const double rel = mode == 0 ? 1e-5 : (mode == 1 ? 1e-5 : 2e-3);
            const double abs = mode == 0 ? 2e-7 : (mode == 1 ? 1e-6 : 5e-4);
            const char* kind = mode == 0 ? "IGR" : "IGR-m12";
            tally.add(kind, P, v[3], expect_close(P, v[3], rel, abs, r, "P"));
            tally.add(kind, Q, v[4], expect_close(Q, v[4], rel, abs, r, "Q"));
        } else if (r.kind == "GAMMA") {
            const float g = GAMMA_FUNCTION(static_cast<float>(v[0]));
            tally.add(r.kind, g, v[1], expect_close(g, v[1], 1e-5, 0.0, r, "gamma"));
        } else if (r.kind == "LGAMMA") {
            const float g = LOG_GAMMA(static_cast<float>(v[0]));
            tally.add(r.kind, g, v[1], expect_close(g, v[1], 1e-6, 1e-7, r, "log-gamma"));
        } else if (r.kind == "LOGK") {
            const double k = LOG_BESSEL_K(v[0], v[1]);
            tally.add(r.kind, k, v[2], expect_close(k, v[2], 1e-9, 1e-9, r, "ln K"));
        } else if (r.kind == "TPVE" || r.kind == "TPVG") {
            float out = -1.0f;
            const float h = static_cast<float>(v[0]), C = static_cast<float>(v[1]),
                        L = static_cast<float>(v[2]), s = static_cast<float>(v[3]);
            if (r.kind == "TPVE") TPV_COVARIANCE_EXP(h, C, L, s, out);
            else TPV_COVARIANCE_GAUSS(h, C, L, s, out);
            // The kernel is a difference of two terms of size C L^s / s.
            const double scale = v[1] * std::pow(v[2], v[3]) / v[3];
            tally.add(r.kind, out, v[4], expect_close(out, v[4], 1e-5, 1e-6 * scale, r, "covariance"));
        } else if (r.kind == "MODEL") {
            COVARIANCE_MODEL m;
            m.MODEL_CODE = static_cast<std::int32_t>(v[0]);
            m.NUGGET = static_cast<float>(v[1]);
            m.SILL = static_cast<float>(v[2]);
            m.a1 = static_cast<float>(v[3]);
            m.theta_1 = static_cast<float>(v[4]);
            m.theta_2 = static_cast<float>(v[5]);
            m.theta_3 = static_cast<float>(v[6]);
            m.RATIO_2 = static_cast<float>(v[7]);
            m.RATIO_3 = static_cast<float>(v[8]);
            m.SHAPE_PARAM = static_cast<float>(v[9]);
            m.a1_lower = static_cast<float>(v[10]);
            ROTATION_MATRICES rot;
            SET_ROTATION_MATRIX(m.theta_1, m.theta_2, m.theta_3, m.RATIO_2, m.RATIO_3,
                                COVARIANCE_MATRIX, rot);
            float c = -1.0f;
            MODEL_COVARIANCE(static_cast<float>(v[11]), static_cast<float>(v[12]),
                             static_cast<float>(v[13]), static_cast<float>(v[14]),
                             static_cast<float>(v[15]), static_cast<float>(v[16]), m, rot, c);
            tally.add("MAXCOV", m.MAX_COVARIANCE, v[17],
                      expect_close(m.MAX_COVARIANCE, v[17], 1e-6, 1e-7, r, "MAX_COVARIANCE"));
            // Spherical (near the range) and TPV (difference of two kernels)
            // lose digits by cancellation: absolute tolerance on the scale of
            // the variance; the other models keep relative accuracy down to
            // the smallest values.
            const bool cancels = m.MODEL_CODE == 1 || m.MODEL_CODE == 7 || m.MODEL_CODE == 8;
            const double abs = cancels ? 1e-6 * std::fabs(v[17]) : 1e-37;
            tally.add("MODEL" + std::to_string(m.MODEL_CODE), c, v[18],
                      expect_close(c, v[18], 2e-5, abs, r, "covariance"));
        } else {
            ADD_FAILURE() << "unknown row kind " << r.kind << " on line " << r.line;
        }
    }
    tally.print();
}

}  // namespace
