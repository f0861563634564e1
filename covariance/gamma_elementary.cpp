/*
 * Single-precision elementary functions built from rational approximations: erfc with optional
 * e^(x^2) scaling, e^x - 1, x - 1 - ln x, and the two rational functions GAM1 and GAMMA_ONE_PLUS.
 * All but GAMMA_ONE_PLUS split their argument range into intervals. They use a rational
 * approximation where subtracting library results would cancel digits, and expf or logf elsewhere.
 * The routines keep no mutable state, and each call stands alone.
 */
#include "covariance/gamma_elementary.h"

#include <math.h>

namespace vostik::gamma_elementary {

// Gives erfc(x), or e^(x^2) erfc(x) when scaled. On the two outer ranges r is first formed as the
// scaled value at |x|, and the sign and scaling are fixed at the end.
float ERFC1(bool scaled, float x) {
    const float ax = fabsf(x);
    if (ax <= 0.5f) {
        // |x| <= 0.5: erf by a rational function in x^2.
        const float t = x * x;
        const float top = ((((7.71058495001320e-05f * t - 1.33733772997339e-03f) * t +
                             3.23076579225834e-02f) * t + 4.79137145607681e-02f) * t +
                           1.28379167095513e-01f) + 1.0f;
        const float bot = ((3.01048631703895e-03f * t + 5.38971687740286e-02f) * t +
                           3.75795757275549e-01f) * t + 1.0f;
        // r is 1 - erf(x), written as 0.5 + (0.5 - ...). Negative x needs no reflection here, so
        // this branch returns directly.
        float r = 0.5f + (0.5f - x * (top / bot));
        if (scaled) r = expf(t) * r;
        return r;
    }
    float r;
    if (ax <= 4.0f) {
        const float top = ((((((-1.36864857382717e-07f * ax + 5.64195517478974e-01f) * ax +
                               7.21175825088309e+00f) * ax + 4.31622272220567e+01f) * ax +
                             1.52989285046940e+02f) * ax + 3.39320816734344e+02f) * ax +
                           4.51918953711873e+02f) * ax + 3.00459261020162e+02f;
        const float bot = ((((((1.0f * ax + 1.27827273196294e+01f) * ax +
                               7.70001529352295e+01f) * ax + 2.77585444743988e+02f) * ax +
                             6.38980264465631e+02f) * ax + 9.31354094850610e+02f) * ax +
                           7.90950925327898e+02f) * ax + 3.00459260956983e+02f;
        // r is e^(x^2) erfc(|x|) as a rational function of |x|, for 0.5 < |x| <= 4, whichever sign
        // x has.
        r = top / bot;
    } else {
        if (x <= -5.6f) {
            // Limit for large negative x.
            return scaled ? 2.0f * expf(x * x) : 2.0f;
        }
        // Unscaled erfc underflows once x^2 exceeds the smallest normal
        // exponent (-126 ln 2).
        if (!scaled && (x > 100.0f || x * x > 87.33654f)) return 0.0f;
        const float t = (1.0f / x) * (1.0f / x);
        const float top = (((2.10144126479064e+00f * t + 2.62370141675169e+01f) * t +
                            2.13688200555087e+01f) * t + 4.65807828718470e+00f) * t +
                          2.82094791773523e-01f;
        const float bot = (((9.41537750555460e+01f * t + 1.87114811799590e+02f) * t +
                            9.90191814623914e+01f) * t + 1.80124575948747e+01f) * t + 1.0f;
        // For |x| > 4 a rational in t = 1/x^2, divided by |x|, gives the same scaled value at |x|.
        r = (0.564189583547756f - t * top / bot) / ax;
    }
    if (scaled) {
        // Uses erfc(-y) = 2 - erfc(y); multiplied by e^(x^2), this becomes 2 e^(x^2) - r.
        if (x < 0.0f) r = 2.0f * expf(x * x) - r;
        return r;
    }
    // e^(-x^2) with the rounding error of x^2 put back as a factor.
    const double w = static_cast<double>(x) * static_cast<double>(x);
    const float t = static_cast<float>(w);
    const float e = static_cast<float>(w - static_cast<double>(t));
    // e is tiny, so e^(-e) is close to 1 - e, which is what 0.5 + (0.5 - e) forms.
    r = ((0.5f + (0.5f - e)) * expf(-t)) * r;
    if (x < 0.0f) r = 2.0f - r;
    return r;
}

// Returns e^x - 1. Near zero, expf(x) - 1 would cancel most digits, so |x| <= 0.15 uses a rational
// approximation. Elsewhere both branches equal w - 1; for example x = 1 gives about 1.71828.
float REXP(float x) {
    if (fabsf(x) <= 0.15f) {
        return x * (((2.38082361044469e-02f * x + 9.14041914819518e-10f) * x + 1.0f) /
                    ((((5.95130811860248e-04f * x - 1.19041179760821e-02f) * x +
                       1.07141568980644e-01f) * x - 4.99999999085958e-01f) * x + 1.0f));
    }
    const float w = expf(x);
    if (x > 0.0f) return w * (0.5f + (0.5f - 1.0f / w));
    return (w - 0.5f) - 0.5f;
}

// Returns x - 1 - ln x, computed directly outside [0.61, 1.57]; for example x = 2 gives 1 -
// 0.693147 = 0.306853.
float RLOG(float x) {
    constexpr float A = 5.66749439387324e-02f;
    constexpr float B = 4.56512608815524e-02f;
    if (x < 0.61f || x > 1.57f) {
        const float r = (x - 0.5f) - 0.5f;
        return r - logf(x);
    }
    // Near 1 the difference cancels, so x is mapped to a small u and the result is built from r =
    // u / (u + 2) and its square. The outer intervals rescale x (by 0.7 below, by 4/3 above) and
    // w1 adds the constant that each rescaling needs; around 1, u = x - 1 and w1 = 0.
    float u, w1;
    if (x < 0.82f) {
        u = (x - 0.7f) / 0.7f;
        w1 = A - u * 0.3f;
    } else if (x > 1.18f) {
        u = 0.75f * x - 1.0f;
        w1 = B + u / 3.0f;
    } else {
        u = (x - 0.5f) - 0.5f;
        w1 = 0.0f;
    }
    const float r = u / (u + 2.0f);
    const float t = r * r;
    const float w = ((6.20886815375787e-03f * t - 2.24696413112536e-01f) * t +
                     3.33333333333333e-01f) /
                    ((3.54508718369557e-01f * t - 1.27408923933623e+00f) * t + 1.0f);
    return 2.0f * t * (1.0f / (1.0f - r) - r * w) + w1;
}

// t is a for a <= 0.5 and a - 1 above that, so the function returns 0 at a = 0 and a = 1.
// Otherwise the sign of t chooses one of two rational functions, and the result is divided by a
// when a > 0.5 and multiplied by a otherwise. For example, a = 1.5 gives t = 0.5, the first
// rational and the (t / a) factor.
float GAM1(float a) {
    float t = a;
    const float d = a - 0.5f;
    if (d > 0.0f) t = d - 0.5f;
    if (t == 0.0f) return 0.0f;
    if (t > 0.0f) {
        const float top = (((((5.89597428611429e-04f * t - 5.14889771323592e-03f) * t +
                              7.66968181649490e-03f) * t + 5.97275330452234e-02f) * t -
                            2.30975380857675e-01f) * t - 4.09078193005776e-01f) * t +
                          5.77215664901533e-01f;
        const float bot = (((4.23244297896961e-03f * t + 2.61132021441447e-02f) * t +
                            1.58451672430138e-01f) * t + 4.27569613095214e-01f) * t + 1.0f;
        const float w = top / bot;
        if (d > 0.0f) return (t / a) * ((w - 0.5f) - 0.5f);
        return a * w;
    }
    const float top = (((((((-1.32674909766242e-04f * t + 2.66505979058923e-04f) * t +
                            2.23047661158249e-03f) * t - 1.18290993445146e-02f) * t +
                          9.30357293360349e-04f) * t + 1.18378989872749e-01f) * t -
                        2.44757765222226e-01f) * t - 7.71330383816272e-01f) * t -
                      4.22784335098468e-01f;
    const float bot = (5.59398236957378e-02f * t + 2.73076135303957e-01f) * t + 1.0f;
    const float w = top / bot;
    if (d > 0.0f) return t * w / a;
    return a * ((w + 0.5f) + 0.5f);
}

// A degree-6 rational function of t, with both polynomials evaluated by Horner's rule. Element 0
// is the highest coefficient and the constant term 1 comes last. No range check is made on t.
float GAMMA_ONE_PLUS(float t) {
    static constexpr float P[7] = {5.39637273585445e-04f, 2.61939260042690e-03f,
                                   2.04493667594920e-02f, 7.30981088720487e-02f,
                                   2.79648642639792e-01f, 5.53413866010467e-01f, 1.0f};
    static constexpr float Q[7] = {-8.32979206704073e-04f, 4.70059485860584e-03f,
                                   2.25211131035340e-02f,  -1.70458969313360e-01f,
                                   -5.67902761974940e-02f, 1.13062953091122e+00f, 1.0f};
    float top = P[0], bot = Q[0];
    for (int i = 1; i < 7; ++i) {
        top = P[i] + t * top;
        bot = Q[i] + t * bot;
    }
    return top / bot;
}

}  // namespace vostik::gamma_elementary
