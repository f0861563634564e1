"""Outside check of the .Theo_Vg file: scipy recomputes the theoretical
variogram of every covariance model.

Exponential, spherical and Gaussian models from their closed forms; Matern
through scipy.special.kv and scipy.special.gamma (x^nu K_nu(x) / (Gamma(nu)
2^(nu-1))); the truncated power variograms by numerical integration over
their modes with scipy.integrate.quad: A times the integral from the lower
to the upper cut-off length of l^(s-1) e^(-h/l) dl (exponential modes) or
of l^(s-1) e^(-0.785398 h^2/l^2) dl (Gaussian modes), s = 2H, whose value
at h = 0 is the sill A (U^s - L^s)/s. Distances, variogram and covariance
must agree with the file to the rounding of its 4-digit fields (plus the
single precision in which the front end computes).

usage: check_theo_vg.py VARIO_TOOL
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import integrate, special

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from g_fields import write_g_fields  # noqa: E402

GAUSS_MODE = 0.785398

# cov_type, sill (or A), a1, nu, lower cut, upper cut, Hurst
MODELS = [
    (1, 2.0, 10.0, 0.0, 0.0, 0.0, 0.0),
    (3, 1.5, 12.0, 0.0, 0.0, 0.0, 0.0),
    (4, 1.0, 8.0, 0.0, 0.0, 0.0, 0.0),
    (5, 1.0, 10.0, 0.666, 0.0, 0.0, 0.0),
    (5, 1.0, 10.0, 0.5, 0.0, 0.0, 0.0),
    (5, 0.8, 6.0, 1.5, 0.0, 0.0, 0.0),
    (5, 1.2, 5.0, 2.5, 0.0, 0.0, 0.0),
    (5, 1.0, 4.0, 3.7, 0.0, 0.0, 0.0),
    (5, 1.0, 30.0, 0.2, 0.0, 0.0, 0.0),
    (6, 1.0, 0.0, 0.0, 1.0, 20.0, 0.25),
    (6, 0.5, 0.0, 0.0, 0.1, 50.0, 0.4),
    (7, 1.0, 0.0, 0.0, 1.0, 20.0, 0.25),
    (7, 2.0, 0.0, 0.0, 0.5, 30.0, 0.8),
]
GRIDS = [(40, 40, 2.5, 2.0), (50, 60, 4.0, 4.0)]  # nx, ny, dx, dy: D = 40 and 100


def reference(model, h):
    t, sill, a1, nu, low, up, hurst = model
    if t == 1:
        return sill, sill * math.exp(-h / a1)
    if t == 3:
        x = h / a1
        return sill, sill * (1 - x * (1.5 - 0.5 * x * x)) if x < 1 else 0.0
    if t == 4:
        return sill, sill * math.exp(-(h / a1) ** 2)
    if t == 5:
        x = h / a1
        return sill, sill * x ** nu * special.kv(nu, x) / (special.gamma(nu) * 2 ** (nu - 1))
    s = 2 * hurst
    total = sill * (up ** s - low ** s) / s
    if t == 6:
        mode = lambda l: l ** (s - 1) * math.exp(-h / l)  # noqa: E731
    else:
        mode = lambda l: l ** (s - 1) * math.exp(-GAUSS_MODE * h * h / (l * l))  # noqa: E731
    cova, _ = integrate.quad(mode, low, up, epsabs=1e-13, epsrel=1e-12, limit=200)
    return total, sill * cova


def half_unit(text):
    return 0.5 * 10.0 ** (int(text[-3:]) - 4)


def main():
    tool = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for nx, ny, dx, dy in GRIDS:
            write_g_fields(os.path.join(tmp, "G_Fields.out"), [np.zeros(nx * ny)])
            D = np.float32(0.5) * min(np.float32(nx) * np.float32(dx),
                                     np.float32(ny) * np.float32(dy))
            for model in MODELS:
                t, sill, a1, nu, low, up, hurst = model
                subprocess.run([tool, "variogram", tmp, str(nx), str(ny), "1", str(dx), str(dy),
                                "1", "1", "theo", str(t), str(sill), "0.001", str(a1), str(nu),
                                str(low), str(up), str(hurst)], check=True)
                with open(os.path.join(tmp, "theo.Theo_Vg"), newline="") as f:
                    lines = f.read().split("\r\n")
                assert lines[0] == "   N      Lag       Theo_Var      Covar", lines[0]
                assert len(lines) == 102 and lines[-1] == "", len(lines)
                worst = 0.0
                for k, row in enumerate(lines[1:101], start=1):
                    assert len(row) == 41 and int(row[0:5]) == k, repr(row)
                    fields = [row[7:17], row[19:29], row[31:41]]
                    h = float((np.float32(k) - np.float32(0.5)) * (D / np.float32(100)))
                    total, cova = reference(model, h)
                    slack = 5e-6 * (sill * up ** (2 * hurst) / (2 * hurst) if t >= 6 else sill)
                    for text, ref in zip(fields, [h, total - cova, cova]):
                        err = abs(float(text) - ref)
                        worst = max(worst, err / (half_unit(text) + slack))
                        if err > half_unit(text) + slack:
                            print("FAIL model", model, "D", D, "row", repr(row), "scipy:", h,
                                  total - cova, cova)
                            failures += 1
                print("ok model", model, "D", float(D),
                      "worst error / allowed = {:.3f}".format(worst))
    if failures:
        print(failures, "failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
