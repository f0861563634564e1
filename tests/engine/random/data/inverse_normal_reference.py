#!/usr/bin/python3
"""Writes inverse_normal_reference.csv, the reference table of the
INVERSE_NORMAL tests.

Columns:
  p          the probability (shortest decimal that reads back as the double)
  ndtri      scipy.special.ndtri(p), the exact inverse normal to double accuracy
  z_expected the single-precision result of the Odeh-Evans steps, transcribed
             here independently (same coefficients rounded to single precision,
             same order of operations, Python's IEEE doubles and the C math
             library's log and sqrt), widened to double

Rows cover both tails from the clamp bound 1e-10 to 0.5 on a logarithmic
scale, a uniform grid over (0, 1) and the usual quantiles. Probabilities just
above 0.5 whose single-precision value equals that of 1 - p are left out: the
routine deliberately returns a negative deviate there, which the tests check
on their own.

Run with Debian's interpreter: /usr/bin/python3 inverse_normal_reference.py
"""
import math
import os

import numpy as np
import scipy
from scipy.special import ndtri

PUBLISHED_P = [-0.322232431088, -1.0, -0.342242088547, -0.0204231210245, -0.453642210148e-4]
PUBLISHED_Q = [0.0993484626060, 0.588581570495, 0.531103462366, 0.103537752850, 0.38560700634e-2]
P = [float(np.float32(v)) for v in PUBLISHED_P]
Q = [float(np.float32(v)) for v in PUBLISHED_Q]
LOWER = float(np.float32(1e-10))
UPPER = 0.9999999999


def odeh_evans(p):
    p = min(max(p, LOWER), UPPER)
    pp = 1.0 - p if p > 0.5 else p
    if p == 0.5:
        return 0.0
    y = math.sqrt(math.log(1.0 / (pp * pp)))
    n = (((P[4] * y + P[3]) * y + P[2]) * y + P[1]) * y + P[0]
    d = (((Q[4] * y + Q[3]) * y + Q[2]) * y + Q[1]) * y + Q[0]
    x = y + n / d
    if np.float32(p) == np.float32(pp):
        return float(np.float32(-x))
    return float(np.float32(x))


def probabilities():
    lower_tail = np.logspace(-10, math.log10(0.4999), 160)
    ps = set(float(v) for v in lower_tail)
    ps |= set(1.0 - float(v) for v in lower_tail)
    ps |= set(float(v) for v in np.linspace(0.0, 1.0, 201)[1:-1])
    ps |= {0.5, 0.025, 0.975, 0.001, 0.999, 0.1587, 0.8413, LOWER, UPPER,
           0.49999, 0.50001, 0.5 - 1e-7, 0.5 + 1e-7}
    return sorted(p for p in ps
                  if LOWER <= p <= UPPER
                  and not (p > 0.5 and np.float32(p) == np.float32(1.0 - p)))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "inverse_normal_reference.csv")
    with open(out, "w") as f:
        f.write(f"# scipy {scipy.__version__}, numpy {np.__version__}\n")
        f.write("p,ndtri,z_expected\n")
        for p in probabilities():
            f.write(f"{p!r},{float(ndtri(p))!r},{odeh_evans(p)!r}\n")


if __name__ == "__main__":
    main()
