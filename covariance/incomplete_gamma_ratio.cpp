#include <cmath>
#include <cstdint>
#include <math.h>

#include "covariance/gamma_elementary.h"
#include "covariance/special_functions.h"

namespace vostik {

using gamma_elementary::ERFC1;
using gamma_elementary::GAM1;
using gamma_elementary::REXP;
using gamma_elementary::RLOG;

namespace {

// Machine epsilon of single precision, 2^-23.
constexpr float EPS = 1.1920929e-7f;
constexpr float LN10 = 2.30258509299405f;
constexpr float RT2PIN = 0.3989423f;  // 1/sqrt(2 pi)
constexpr float RTPI = 1.7724539f;    // sqrt(pi)
constexpr float THIRD = 0.333333333333333f;

// Accuracy sets selected by the mode: requested accuracy, Temme switch e0,
// continued fraction limit x0, Temme switch on a.
constexpr float ACC0[3] = {5e-15f, 5e-7f, 5e-4f};
constexpr float E00[3] = {2.5e-4f, 0.025f, 0.14f};
constexpr float X00[3] = {31.0f, 17.0f, 9.7f};
constexpr float BIG[3] = {20.0f, 14.0f, 10.0f};

// Coefficients of Temme's uniform expansion.
constexpr float D0[13] = {
    .833333333333333e-01f,  -.148148148148148e-01f, .115740740740741e-02f,
    .352733686067019e-03f,  -.178755144032922e-03f, .391926317852244e-04f,
    -.218544851067999e-05f, -.185406221071516e-05f, .829671134095309e-06f,
    -.176659527368261e-06f, .670785354340150e-08f,  .102618097842403e-07f,
    -.438203601845335e-08f};
constexpr float D10 = -.185185185185185e-02f;
constexpr float D1[12] = {
    -.347222222222222e-02f, .264550264550265e-02f,  -.990226337448560e-03f,
    .205761316872428e-03f,  -.401877572016461e-06f, -.180985503344900e-04f,
    .764916091608111e-05f,  -.161209008945634e-05f, .464712780280743e-08f,
    .137863344691572e-06f,  -.575254560351770e-07f, .119516285997781e-07f};
constexpr float D20 = .413359788359788e-02f;
constexpr float D2[10] = {
    -.268132716049383e-02f, .771604938271605e-03f,  .200938786008230e-05f,
    -.107366532263652e-03f, .529234488291201e-04f,  -.127606351886187e-04f,
    .342357873409614e-07f,  .137219573090629e-05f,  -.629899213838006e-06f,
    .142806142060642e-06f};
constexpr float D30 = .649434156378601e-03f;
constexpr float D3[8] = {.229472093621399e-03f,  -.469189494395256e-03f, .267720632062839e-03f,
                         -.756180167188398e-04f, -.239650511386730e-06f, .110826541153473e-04f,
                         -.567495282699160e-05f, .142309007324359e-05f};
constexpr float D40 = -.861888290916712e-03f;
constexpr float D4[6] = {.784039221720067e-03f,  -.299072480303190e-03f, -.146384525788434e-05f,
                         .664149821546512e-04f,  -.396836504717943e-04f, .113757269706784e-04f};
constexpr float D50 = -.336798553366358e-03f;
constexpr float D5[4] = {-.697281375836586e-04f, .277275324495939e-03f, -.199325705161888e-03f,
                         .679778047793721e-04f};
constexpr float D60 = .531307936463992e-03f;
constexpr float D6[2] = {-.592166437353694e-03f, .270878209671804e-03f};
constexpr float D70 = .344367606892378e-03f;

// Horner evaluation of c[n-1] z^(n-1) + ... + c[0] over the first n entries,
// times z, plus the constant term.
float horner_times_z(const float* c, int n, float z, float constant) {
    float p = c[n - 1];
    for (int i = n - 2; i >= 0; --i) p = p * z + c[i];
    return p * z + constant;
}

// Bounds on the iterations of the series and the continued fraction: they
// converge long before for every finite argument; the bounds only keep a
// pathological argument from looping without end.
constexpr int MAX_TERMS = 100000;

void set_pq(float p, float q, float& P, float& Q) {
    P = p;
    Q = q;
}

// Temme's correction term t for the most accurate mode (iop 0) where |s| is
// small: the coefficient polynomials in zt at their shorter lengths, summed
// in powers of u = 1/a.
float temme_sum_full(float zt, float u) {
    const float c0 = horner_times_z(D0, 7, zt, -THIRD);
    const float c1 = horner_times_z(D1, 6, zt, D10);
    const float c2 = horner_times_z(D2, 5, zt, D20);
    const float c3 = horner_times_z(D3, 4, zt, D30);
    const float c4 = horner_times_z(D4, 2, zt, D40);
    const float c5 = horner_times_z(D5, 2, zt, D50);
    const float c6 = D6[0] * zt + D60;
    return ((((((D70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
}

// P and Q from Temme's expansion: c (w -+ t / sqrt(2 pi a)), the smaller of
// the two first (P where x < a, Q where x > a), the other as its complement.
void temme_result(float c, float w, float t, float rta, bool x_below_a, float& P, float& Q) {
    if (x_below_a) {
        const float p = c * (w - RT2PIN * t / rta);
        return set_pq(p, 0.5f + (0.5f - p), P, Q);
    }
    const float q = c * (w + RT2PIN * t / rta);
    return set_pq(0.5f + (0.5f - q), q, P, Q);
}

}  // namespace

void INCOMPLETE_GAMMA_RATIO(float a, float x, float& P, float& Q, std::int32_t mode) {
    // Errors. Arguments that are not numbers are errors too.
    if (std::isnan(a) || std::isnan(x) || a < 0.0f || x < 0.0f || (a == 0.0f && x == 0.0f) ||
        (std::isinf(a) && std::isinf(x))) {
        P = 2.0f;
        return;
    }
    if (std::isinf(x)) return set_pq(1.0f, 0.0f, P, Q);
    if (std::isinf(a)) return set_pq(0.0f, 1.0f, P, Q);

    // a x = 0.
    if (a * x == 0.0f) {
        if (x <= a) return set_pq(0.0f, 1.0f, P, Q);
        return set_pq(1.0f, 0.0f, P, Q);
    }

    const int iop = (mode == 0) ? 0 : (mode == 1 ? 1 : 2);
    const float acc = ACC0[iop] > EPS ? ACC0[iop] : EPS;
    const float e0 = E00[iop];
    const float x0 = X00[iop];

    float r = 0.0f;  // x^a e^(-x) / Gamma(a)

    // Method chosen from r (at the end): Taylor series for P, continued fraction or
    // asymptotic series for Q.
    enum class From { TAYLOR_OR_CF, CONTINUED_FRACTION } from = From::TAYLOR_OR_CF;

    // Temme's expansions: the common set-up and the two forms.
    float l = 0.0f, s = 0.0f, z = 0.0f, y = 0.0f, rta = 0.0f;

    if (a < 1.0f) {
        // a < 1.
        if (a == 0.5f) {
            if (x < 0.25f) {
                const float p = erff(sqrtf(x));
                return set_pq(p, 0.5f + (0.5f - p), P, Q);
            }
            const float q = ERFC1(false, sqrtf(x));
            return set_pq(0.5f + (0.5f - q), q, P, Q);
        }
        if (x < 1.1f) {
            // Taylor series for P(a, x) / x^a.
            float an = 3.0f;
            float c = x;
            float sum = x / (a + 3.0f);
            const float tol = 3.0f * acc / (a + 1.0f);
            float t;
            int guard = 0;
            do {
                an = an + 1.0f;
                c = -c * (x / an);
                t = c / (a + an);
                sum = sum + t;
            } while (fabsf(t) > tol && ++guard < MAX_TERMS);
            const float j = a * x * ((sum / 6.0f - 0.5f / (a + 2.0f)) * x + 1.0f / (a + 1.0f));
            const float zz = a * logf(x);
            const float h = GAM1(a);
            const float g = 1.0f + h;
            const bool direct_p = (x < 0.25f) ? !(zz > -0.13394f) : !(a < x / 2.59f);
            if (direct_p) {
                const float w = expf(zz);
                const float p = w * g * (0.5f + (0.5f - j));
                return set_pq(p, 0.5f + (0.5f - p), P, Q);
            }
            const float lz = REXP(zz);
            const float w = 0.5f + (0.5f + lz);
            const float q = (w * j - lz) * g - h;
            if (q < 0.0f) return set_pq(1.0f, 0.0f, P, Q);
            return set_pq(0.5f + (0.5f - q), q, P, Q);
        }
        const float t1 = a * logf(x) - x;
        const float u = a * expf(t1);
        if (u == 0.0f) return set_pq(1.0f, 0.0f, P, Q);
        r = u * (1.0f + GAM1(a));
        from = From::CONTINUED_FRACTION;
    } else if (a < BIG[iop]) {
        // 1 <= a < big.
        const float twoa = a + a;
        const std::int32_t m = static_cast<std::int32_t>(twoa);
        if (!(a > x || x >= x0) && twoa == static_cast<float>(m)) {
            // Finite sums for Q when 2a is an integer.
            const std::int32_t i = m / 2;
            float sum, t, c;
            std::int32_t n;
            if (a == static_cast<float>(i)) {
                sum = expf(-x);
                t = sum;
                n = 1;
                c = 0.0f;
            } else {
                const float rtx = sqrtf(x);
                sum = ERFC1(false, rtx);
                t = expf(-x) / (RTPI * rtx);
                n = 0;
                c = -0.5f;
            }
            while (n != i) {
                n = n + 1;
                c = c + 1.0f;
                t = (x * t) / c;
                sum = sum + t;
            }
            return set_pq(0.5f + (0.5f - sum), sum, P, Q);
        }
        const float t1 = a * logf(x) - x;
        r = expf(t1) / GAMMA_FUNCTION(a);
    } else {
        // a >= big.
        l = x / a;
        if (l == 0.0f) return set_pq(0.0f, 1.0f, P, Q);
        s = 0.5f + (0.5f - l);
        z = RLOG(l);
        if (z >= 700.0f / a) {
            if (fabsf(s) <= 2.0f * EPS) {
                P = 2.0f;
                return;
            }
            if (x <= a) return set_pq(0.0f, 1.0f, P, Q);
            return set_pq(1.0f, 0.0f, P, Q);
        }
        y = a * z;
        rta = sqrtf(a);
        const float u = 1.0f / a;
        if (fabsf(s) <= e0 / rta) {
            // Temme's expansion in its short form (lambda near 1).
            if (a * EPS * EPS > 3.28e-3f) {
                P = 2.0f;
                return;
            }
            const float c = 0.5f + (0.5f - y);
            const float w = (0.5f - sqrtf(y) * (0.5f + (0.5f - y / 3.0f)) / RTPI) / c;
            float zt = sqrtf(z + z);
            if (l < 1.0f) zt = -zt;
            float t;
            if (iop == 0) {
                t = temme_sum_full(zt, u);
            } else if (iop == 1) {
                const float c0 = horner_times_z(D0, 2, zt, -THIRD);
                const float c1 = D1[0] * zt + D10;
                t = (D20 * u + c1) * u + c0;
            } else {
                t = D0[0] * zt - THIRD;
            }
            return temme_result(c, w, t, rta, l < 1.0f, P, Q);
        }
        if (fabsf(s) <= 0.4f) {
            // Temme's expansion in its long form.
            if (fabsf(s) <= 2.0f * EPS && a * EPS * EPS > 3.28e-3f) {
                P = 2.0f;
                return;
            }
            const float c = expf(-y);
            const float w = 0.5f * ERFC1(true, sqrtf(y));
            float zt = sqrtf(z + z);
            if (l < 1.0f) zt = -zt;
            float t;
            if (iop == 0) {
                if (fabsf(s) <= 1e-3f) {
                    t = temme_sum_full(zt, u);
                } else {
                    const float c0 = horner_times_z(D0, 13, zt, -THIRD);
                    const float c1 = horner_times_z(D1, 12, zt, D10);
                    const float c2 = horner_times_z(D2, 10, zt, D20);
                    const float c3 = horner_times_z(D3, 8, zt, D30);
                    const float c4 = horner_times_z(D4, 6, zt, D40);
                    const float c5 = horner_times_z(D5, 4, zt, D50);
                    const float c6 = horner_times_z(D6, 2, zt, D60);
                    t = ((((((D70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u +
                        c0;
                }
            } else if (iop == 1) {
                const float c0 = horner_times_z(D0, 6, zt, -THIRD);
                const float c1 = horner_times_z(D1, 4, zt, D10);
                const float c2 = D2[0] * zt + D20;
                t = (c2 * u + c1) * u + c0;
            } else {
                t = horner_times_z(D0, 3, zt, -THIRD);
            }
            return temme_result(c, w, t, rta, l < 1.0f, P, Q);
        }
        const float uu = u * u;
        float t1 = (((0.75f * uu - 1.0f) * uu + 3.5f) * uu - 105.0f) / (a * 1260.0f);
        t1 = t1 - y;
        r = RT2PIN * rta * expf(t1);
    }

    // From r: the series or continued fraction chosen above.
    if (r == 0.0f) {
        if (x <= a) return set_pq(0.0f, 1.0f, P, Q);
        return set_pq(1.0f, 0.0f, P, Q);
    }

    float wk[20];
    if (from == From::TAYLOR_OR_CF && x <= (a > LN10 ? a : LN10)) {
        // Taylor series for P / r. The first terms (above 0.001) are kept and
        // added last, smallest first.
        float apn = a + 1.0f;
        float t = x / apn;
        wk[0] = t;
        int n = 20;
        for (int k = 2; k <= 20; ++k) {
            apn = apn + 1.0f;
            t = t * (x / apn);
            if (t <= 1e-3f) {
                n = k;
                break;
            }
            wk[k - 1] = t;
        }
        float sum = t;
        const float tol = 0.5f * acc;
        int guard = 0;
        do {
            apn = apn + 1.0f;
            t = t * (x / apn);
            sum = sum + t;
        } while (t > tol && ++guard < MAX_TERMS);
        for (int k = n - 1; k >= 1; --k) sum = sum + wk[k - 1];
        const float p = (r / a) * (1.0f + sum);
        return set_pq(p, 0.5f + (0.5f - p), P, Q);
    }

    if (from == From::CONTINUED_FRACTION || x < x0) {
        // Continued fraction for Q / r. Its numerators and denominators grow
        // quickly; they are scaled down together by a power of two when large,
        // which leaves every convergent exactly as it was.
        const float tol = (5.0f * EPS > acc) ? 5.0f * EPS : acc;
        float a2nm1 = 1.0f, a2n = 1.0f;
        float b2nm1 = x, b2n = x + (1.0f - a);
        float c = 1.0f;
        float an0;
        int guard = 0;
        for (;;) {
            a2nm1 = x * a2n + c * a2nm1;
            b2nm1 = x * b2n + c * b2nm1;
            const float am0 = a2nm1 / b2nm1;
            c = c + 1.0f;
            const float cma = c - a;
            a2n = a2nm1 + cma * a2n;
            b2n = b2nm1 + cma * b2n;
            an0 = a2n / b2n;
            if (!(fabsf(an0 - am0) >= tol * an0) || ++guard >= MAX_TERMS) break;
            if (fabsf(b2n) > 1e30f) {
                // A power of two: the scaling is exact.
                int e;
                frexpf(b2n, &e);
                a2nm1 = ldexpf(a2nm1, -e);
                b2nm1 = ldexpf(b2nm1, -e);
                a2n = ldexpf(a2n, -e);
                b2n = ldexpf(b2n, -e);
            }
        }
        const float q = r * an0;
        return set_pq(0.5f + (0.5f - q), q, P, Q);
    }

    // Asymptotic series for Q / r, first terms (above 0.001 in magnitude)
    // kept and added last.
    float amn = a - 1.0f;
    float t = amn / x;
    wk[0] = t;
    int n = 20;
    for (int k = 2; k <= 20; ++k) {
        amn = amn - 1.0f;
        t = t * (amn / x);
        if (fabsf(t) <= 1e-3f) {
            n = k;
            break;
        }
        wk[k - 1] = t;
    }
    float sum = t;
    int guard = 0;
    while (fabsf(t) > acc && ++guard < MAX_TERMS) {
        amn = amn - 1.0f;
        t = t * (amn / x);
        sum = sum + t;
    }
    for (int k = n - 1; k >= 1; --k) sum = sum + wk[k - 1];
    const float q = (r / x) * (1.0f + sum);
    P = 0.5f + (0.5f - q);
    Q = q;
}

}  // namespace vostik
