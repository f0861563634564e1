// TEMPORARY stand-in until the covariance library is on main.
#include "engine/sgs_model.h"

#include <algorithm>
#include <cmath>

namespace vostik {
namespace {
// Writes matrix n (1 or 2) into m, interleaved with the other one: element (r, c) goes to m[(n -
// 1) + 2(r + 3c)], so both fit in 18 doubles. Rows 2 and 3 are divided by r1 and r2, each clamped
// to at least 1e-20.
void set_matrix(float az, float dip, float th, float r1, float r2, int n, double* m) {
    // Azimuths in [0, 270) become 90 - az; every other azimuth becomes 450 - az.
    float a = (az >= 0.0f && az < 270.0f) ? (90.0f - az) * 0.017453292f : (450.0f - az) * 0.017453292f;
    float b = dip * (-0.017453292f), t = 0.017453292f * th;
    double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), st = std::sin(t), ct = std::cos(t);
    double f1 = 1.0 / std::max(r1, 1e-20f), f2 = 1.0 / std::max(r2, 1e-20f);
    double R[3][3] = {{cb * ca, cb * sa, -sb},
                      {f1 * (st * sb * ca - ct * sa), f1 * (st * sb * sa + ct * ca), f1 * (st * cb)},
                      {f2 * (st * sa + ct * sb * ca), f2 * (ct * sb * sa - st * ca), f2 * (ct * cb)}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[(n - 1) + 2 * (r + 3 * c)] = R[r][c];
}
// Squared length of the separation after matrix n is applied; the differences are taken in float
// and then widened to double.
double sqd(const double* m, int n, float x1, float y1, float z1, float x2, float y2, float z2) {
    double d1 = x1 - x2, d2 = y1 - y2, d3 = z1 - z2, s = 0;
    for (int r = 0; r < 3; ++r) {
        double t = (m[(n - 1) + 2 * r] * d1 + m[(n - 1) + 2 * (r + 3)] * d2) + m[(n - 1) + 2 * (r + 6)] * d3;
        s += t * t;
    }
    return s;
}
}  // namespace

void SgsModel::configure(const SgsModelParameters& p) { p_ = p; }

// Reads the angles and ratios stored by configure, so configure must be called first.
void SgsModel::SET_MATRICES(const float sa[3], const float sr[2]) {
    set_matrix(p_.theta[0], p_.theta[1], p_.theta[2], p_.ratios[0], p_.ratios[1], 1, m_);
    set_matrix(sa[0], sa[1], sa[2], sr[0], sr[1], 2, m_);
}

float SgsModel::covariance(float x1, float y1, float z1, float x2, float y2, float z2) {
    max_covariance_ = p_.NUGGET + p_.SILL;
    double h2 = sqd(m_, 1, x1, y1, z1, x2, y2, z2);
    // Below 1e-10 the two points count as one and get nugget plus sill; at any other distance the
    // nugget is left out.
    if (static_cast<float>(h2) < 1e-10f) return max_covariance_;
    float h = static_cast<float>(std::sqrt(h2)), a = p_.a1, c = p_.SILL;
    switch (p_.MODEL_CODE) {
        // Example: h = a/2 gives r = 0.5 and a covariance of 0.3125c; h >= a gives 0.
        case 1: { float r = h / a; return r < 1 ? c * (1 - r * (1.5f - (0.5f * r) * r)) : 0.0f; }
        case 2: return std::exp(h / (-a)) * c;
        case 3: return std::exp(-(h / a) * (h / a)) * c;
        default: return 0.0f;
    }
}

double SgsModel::search_sq_distance(float x1, float y1, float z1, float x2, float y2, float z2) const {
    return sqd(m_, 2, x1, y1, z1, x2, y2, z2);
}

}  // namespace vostik
