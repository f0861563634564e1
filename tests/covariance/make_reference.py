#!/usr/bin/python3
"""Reference values for the covariance library tests.

Computes, with scipy (special functions and numerical integration) in double
precision, the expected values of a table of cases and writes them to
reference_cases.tsv beside this script. Run by hand when the cases change:

    /usr/bin/python3 tests/covariance/make_reference.py

Row kinds (tab separated, '#' starts a comment line):
  IGR     a x mode P Q                       incomplete gamma ratios
  GAMMA   a value                            gamma function
  LGAMMA  x value                            log-gamma
  LOGK    nu x value                         ln K_nu(x)
  TPVE    h C L s value                      TPV covariance, exponential modes
  TPVG    h C L s value                      TPV covariance, Gaussian modes
  MODEL   code nugget sill a1 theta1 theta2 theta3 ratio2 ratio3 shape a1_lower
          x1 y1 z1 x2 y2 z2 max_covariance covariance
"""
import math
import os

import numpy as np
from scipy import integrate, special

GAUSS_MODE_FACTOR = 0.785398  # the kernels' literal, close to pi/4


def igr(a, x):
    if x == 0.0:
        return 0.0, 1.0
    if a == 0.0:
        return 1.0, 0.0
    return float(special.gammainc(a, x)), float(special.gammaincc(a, x))


def log_k(nu, x):
    """ln K_nu(x) from the scaled Bessel function, or, where that over- or
    underflows, from the integral K_nu(x) = int_0^inf e^(-x cosh t) cosh(nu t) dt
    evaluated in log space."""
    kve = special.kve(nu, x)
    if np.isfinite(kve) and kve > 1e-300:
        return math.log(kve) - x

    def f(t):
        return -x * math.cosh(t) + nu * t + math.log1p(math.exp(-2.0 * nu * t)) - math.log(2.0)

    # The integrand's peak: x sinh t = nu tanh(nu t) ~ nu, t* = asinh(nu / x).
    tstar = math.asinh(nu / x)
    peak = f(tstar)
    width = 1.0 / math.sqrt(x * math.cosh(tstar)) if x * math.cosh(tstar) > 0 else 1.0
    lo, hi = max(0.0, tstar - 60 * width), tstar + 60 * width
    val, _ = integrate.quad(lambda t: math.exp(f(t) - peak), lo, hi, points=[tstar],
                            epsabs=0, epsrel=1e-12, limit=500)
    return peak + math.log(val)


def matern(c, nu, r):
    """c r^nu K_nu(r) / (Gamma(nu) 2^(nu - 1)), in log space."""
    if r == 0.0:
        return c
    lr = nu * math.log(r) + log_k(nu, r) - special.gammaln(nu) - (nu - 1.0) * math.log(2.0)
    return c * math.exp(lr)


def tpv_integral(h, C, L, s, gaussian):
    """C times the integral over the mode lengths lambda from 0 to L of
    lambda^(s-1) e^(-h/lambda) (exponential modes) or
    lambda^(s-1) e^(-0.785398 (h/lambda)^2) (Gaussian modes); with u = lambda^s
    the integrand is smooth: C/s int_0^(L^s) e^(-g(u^(1/s))) du."""
    if L == 0.0:
        return 0.0
    if h == 0.0:
        return C * L ** s / s

    def g(u):
        lam = u ** (1.0 / s)
        if lam == 0.0:
            return 0.0
        q = h / lam
        return math.exp(-(GAUSS_MODE_FACTOR * q * q if gaussian else q))

    top = L ** s
    # Split where the integrand rises, for accuracy.
    knots = sorted({top * f for f in (1e-6, 1e-4, 1e-2, 0.1, 0.3)})
    total = 0.0
    lo = 0.0
    for k in knots + [top]:
        v, _ = integrate.quad(g, lo, k, epsabs=0, epsrel=1e-13, limit=500)
        total += v
        lo = k
    return C * total / s


def tpv_model(h, C, upper, lower, s, gaussian):
    """The TPV model between two cut-off lengths as one integral."""
    if h == 0.0:
        return C * (upper ** s - lower ** s) / s

    def f(lam):
        q = h / lam
        return lam ** (s - 1.0) * math.exp(-(GAUSS_MODE_FACTOR * q * q if gaussian else q))

    if lower == 0.0:
        return tpv_integral(h, C, upper, s, gaussian)
    v, _ = integrate.quad(f, lower, upper, epsabs=0, epsrel=1e-13, limit=500)
    return C * v


def rotation(az, dip, third, r1, r2):
    """Rows of the anisotropy transform (azimuth clockwise from +y, dip
    towards +z, third angle about the principal axis), with exact radians."""
    d = math.pi / 180.0
    alpha = (90.0 - az) * d
    beta = -dip * d
    theta = third * d
    sa, ca = math.sin(alpha), math.cos(alpha)
    sb, cb = math.sin(beta), math.cos(beta)
    st, ct = math.sin(theta), math.cos(theta)
    f1 = 1.0 / max(r1, 1e-20)
    f2 = 1.0 / max(r2, 1e-20)
    return np.array([
        [cb * ca, cb * sa, -sb],
        [f1 * (st * sb * ca - ct * sa), f1 * (st * sb * sa + ct * ca), f1 * (st * cb)],
        [f2 * (st * sa + ct * sb * ca), f2 * (ct * sb * sa - st * ca), f2 * (ct * cb)],
    ])


def model_row(code, nugget, sill, a1, th, ratios, shape, lower, p1, p2):
    R = rotation(th[0], th[1], th[2], ratios[0], ratios[1])
    d = np.array(p1, dtype=float) - np.array(p2, dtype=float)
    h = float(np.linalg.norm(R @ d))
    if code in (7, 8):
        cmax = nugget + sill * (a1 ** shape - lower ** shape) / shape
    else:
        cmax = nugget + sill
    if h * h < 1e-10:
        return cmax, cmax
    r = h / a1
    if code == 1:
        cov = sill * (1.0 - r * (1.5 - 0.5 * r * r)) if r < 1.0 else 0.0
    elif code == 2:
        cov = sill * math.exp(-r)
    elif code == 3:
        cov = sill * math.exp(-r * r)
    elif code == 6:
        cov = matern(sill, shape, r)
    elif code == 7:
        cov = tpv_model(h, sill, a1, lower, shape, False)
    elif code == 8:
        cov = tpv_model(h, sill, a1, lower, shape, True)
    else:
        raise ValueError(code)
    return cmax, cov


def fmt(v):
    return repr(float(v))


def main():
    rows = []

    # Incomplete gamma ratios, every branch (comments name the branch for
    # mode 0).
    igr_cases = [
        (0.0, 0.5, 0), (1.0, 0.0, 0),                            # a x = 0
        (0.5, 0.1, 0), (0.5, 0.2, 0),                            # a = 1/2, erf
        (0.5, 0.25, 0), (0.5, 1.0, 0), (0.5, 5.0, 0), (0.5, 30.0, 0),  # a = 1/2, erfc
        (0.3, 0.1, 0), (0.7, 0.5, 0), (0.9, 1.0, 0),             # a < 1, Taylor, P direct
        (0.05, 0.1, 0), (0.1, 1.0, 0), (0.25, 0.6, 0),           # a < 1, Taylor, via Q
        (0.3, 1.1, 0), (0.75, 3.0, 0), (0.25, 10.0, 0),          # a < 1, continued fraction
        (0.9, 40.0, 0), (0.6, 80.0, 0), (0.05, 1.5, 0),
        (0.999, 2.0, 0), (0.001, 2.0, 0), (0.001, 0.001, 0),
        (1.0, 2.0, 0), (3.0, 5.0, 0), (7.0, 10.0, 0), (12.0, 30.0, 0),  # integer finite sums
        (1.5, 3.0, 0), (2.5, 4.0, 0), (9.5, 20.0, 0),            # half-integer finite sums
        (5.0, 3.0, 0), (1.3, 2.0, 0), (19.9, 19.9, 0), (1.0, 0.5, 0),  # r, Taylor
        (3.3, 10.0, 0), (1.2, 2.5, 0), (15.7, 25.0, 0),          # r, continued fraction
        (4.2, 40.0, 0), (10.5, 35.0, 0), (1.5, 60.0, 0),         # r, asymptotic series
        (1000.0, 5000.0, 0), (200.0, 20.0, 0),                   # a >= 20, z >= 700/a
        (20.0, 20.0, 0), (400.0, 400.001, 0), (100.0, 99.9995, 0),  # Temme, short form
        (30.0, 36.0, 0), (50.0, 40.0, 0), (40.0, 30.0, 0),       # Temme, long form
        (30.0, 30.02, 0), (25.0, 24.99, 0),                      # long form, |s| <= 0.001
        (25.0, 60.0, 0), (60.0, 120.0, 0),                       # a >= 20, asymptotic
        (20.5, 30.0, 0),                                         # a >= 20, continued fraction
        (25.0, 5.0, 0), (21.0, 10.0, 0),                         # a >= 20, Taylor
        (0.3, 0.1, 1), (3.3, 10.0, 1), (16.0, 18.0, 1), (30.0, 36.0, 1), (30.0, 30.05, 1),
        (30.0, 36.0, 2), (11.0, 11.2, 2), (0.3, 5.0, 2),
    ]
    # A seeded scatter over the whole working range besides the chosen
    # branches (single-precision arguments).
    rng = np.random.default_rng(20261214)
    for _ in range(200):
        a = float(np.float32(10 ** rng.uniform(-3, 2.5)))
        x = float(np.float32(a * 10 ** rng.uniform(-2, 1.3)))
        igr_cases.append((a, x, 0))
    for a, x, mode in igr_cases:
        p, q = igr(a, x)
        rows.append(["IGR", fmt(a), fmt(x), str(mode), fmt(p), fmt(q)])

    for a in (0.001, 0.5, 1.0, 1.5, 2.0, 5.0, 7.3, 14.9, 15.0, 20.0, 30.5, 17.75,
              -0.5, -2.5, -14.2, -15.5, -20.3):
        rows.append(["GAMMA", fmt(a), fmt(special.gamma(a))])

    for x in (1e-3, 0.1, 0.5, 0.6, 1.0, 1.5, 2.0, 3.7, 10.0, 50.0, 150.0):
        rows.append(["LGAMMA", fmt(x), fmt(special.gammaln(x))])

    for nu, x in ((0.0, 1.0), (0.6, 0.1), (0.6, 3.0), (3.3, 2.0), (3.7, 1e-5), (25.0, 1e-3),
                  (29.5, 1e-12), (50.0, 0.01), (120.0, 0.5), (120.0, 200.0), (10.0, 800.0),
                  (0.3, 1000.0), (45.0, 1500.0), (100.0, 300.0), (2.5, 1e-200)):
        rows.append(["LOGK", fmt(nu), fmt(x), fmt(log_k(nu, x))])

    for h in (0.0, 0.01, 0.5, 1.0, 5.0, 10.0, 30.0, 100.0):
        for C, L, s in ((1.0, 10.0, 0.5), (2.5, 5.0, 0.2), (0.7, 80.0, 0.9), (1.0, 3.0, 0.05)):
            rows.append(["TPVE", fmt(h), fmt(C), fmt(L), fmt(s), fmt(tpv_integral(h, C, L, s, False))])
        for C, L, s in ((1.0, 10.0, 0.5), (2.5, 5.0, 0.3), (0.7, 80.0, 1.0), (1.0, 3.0, 1.7)):
            rows.append(["TPVG", fmt(h), fmt(C), fmt(L), fmt(s), fmt(tpv_integral(h, C, L, s, True))])

    angles = (30.0, 20.0, 15.0)
    ratios = (0.5, 0.25)
    origin = (0.0, 0.0, 0.0)
    lags = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 2.0, 0.0), (1.5, -2.0, 0.7), (3.0, 4.0, -1.0),
            (-6.0, 2.5, 2.0), (12.0, -9.0, 3.0), (0.0, 0.0, 0.004)]
    model_cases = [
        (1, 0.1, 1.0, 5.0, 0.0, 0.0), (2, 0.2, 1.5, 4.0, 0.0, 0.0), (3, 0.0, 2.0, 6.0, 0.0, 0.0),
        (6, 0.1, 1.0, 3.0, 0.5, 0.0), (6, 0.1, 1.0, 3.0, 1.5, 0.0), (6, 0.1, 1.0, 3.0, 2.5, 0.0),
        (6, 0.0, 1.0, 3.0, 0.6, 0.0), (6, 0.0, 1.0, 3.0, 1.0, 0.0), (6, 0.0, 2.0, 3.0, 3.7, 0.0),
        (6, 0.0, 1.0, 2.0, 10.0, 0.0), (6, 0.0, 1.0, 0.5, 40.0, 0.0), (6, 0.0, 1.0, 0.2, 120.0, 0.0),
        (6, 0.05, 1.0, 3.0, 0.499, 0.0), (6, 0.05, 1.0, 3.0, 1.501, 0.0),
        (6, 0.05, 1.0, 3.0, 2.499, 0.0),
        (7, 0.1, 1.0, 10.0, 0.5, 2.0), (7, 0.0, 2.0, 20.0, 0.3, 0.0), (7, 0.0, 0.5, 8.0, 0.9, 1.0),
        (8, 0.1, 1.0, 10.0, 0.5, 2.0), (8, 0.0, 2.0, 20.0, 1.2, 1.0), (8, 0.0, 0.5, 8.0, 1.9, 0.0),
    ]
    for code, nugget, sill, a1, shape, lower in model_cases:
        for lag in lags:
            cmax, cov = model_row(code, nugget, sill, a1, angles, ratios, shape, lower, origin, lag)
            rows.append(["MODEL", str(code), fmt(nugget), fmt(sill), fmt(a1)] +
                        [fmt(v) for v in angles] + [fmt(v) for v in ratios] +
                        [fmt(shape), fmt(lower)] + [fmt(v) for v in origin] +
                        [fmt(v) for v in lag] + [fmt(cmax), fmt(cov)])
    # Isotropic spherical model around its range, along the principal axis
    # (azimuth 90: along +x).
    for x in (2.5, 4.99, 5.0, 5.01, 7.0):
        cmax, cov = model_row(1, 0.0, 1.0, 5.0, (90.0, 0.0, 0.0), (1.0, 1.0), 0.0, 0.0,
                              origin, (x, 0.0, 0.0))
        rows.append(["MODEL", "1", "0.0", "1.0", "5.0", "90.0", "0.0", "0.0", "1.0", "1.0",
                     "0.0", "0.0", "0.0", "0.0", "0.0", fmt(x), "0.0", "0.0", fmt(cmax), fmt(cov)])
    # Matern with large shapes and long lags, where single-precision products
    # over- or underflow.
    for shape, x in ((36.0, 0.5), (36.0, 60.0), (60.0, 5.0), (60.0, 40.0), (150.0, 1.0),
                     (150.0, 30.0), (0.7, 90.0), (20.0, 100.0), (2.0, 75.0)):
        cov = matern(1.0, shape, x)
        rows.append(["MODEL", "6", "0.0", "1.0", "1.0", "90.0", "0.0", "0.0", "1.0", "1.0",
                     fmt(shape), "0.0", "0.0", "0.0", "0.0", fmt(x), "0.0", "0.0", "1.0", fmt(cov)])

    # A seeded scatter of Matern shapes and lags (isotropic, along +x).
    for _ in range(60):
        shape = float(np.float32(10 ** rng.uniform(-1, 2.3)))
        x = float(np.float32(10 ** rng.uniform(-4, 2.5)))
        if abs(shape - 0.5) < 1e-3 or abs(shape - 1.5) < 1e-3 or abs(shape - 2.5) < 1e-3:
            continue
        cov = matern(1.0, shape, x)
        rows.append(["MODEL", "6", "0.0", "1.0", "1.0", "90.0", "0.0", "0.0", "1.0", "1.0",
                     fmt(shape), "0.0", "0.0", "0.0", "0.0", fmt(x), "0.0", "0.0", "1.0", fmt(cov)])

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "reference_cases.tsv"), "w") as out:
        out.write("# Expected values computed by make_reference.py (scipy %s, numpy %s).\n"
                  % (__import__("scipy").__version__, np.__version__))
        out.write("# Do not edit by hand: change the script and run it again.\n")
        for r in rows:
            out.write("\t".join(r) + "\n")
    print("wrote %d cases" % len(rows))


if __name__ == "__main__":
    main()
