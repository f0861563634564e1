#!/usr/bin/python3
"""How closely the fields of a smooth model without nugget follow the model.

Runs vostik_engine on a Gaussian model without nugget, and with a nugget of
0.001 for comparison, 3000 realizations each, and measures with numpy:

  - the ensemble variance and the semivariance at lags along x and y, each
    the mean of a per-realization estimate (the mean 0 known), with its
    standard error from their spread over the independent realizations;
  - the joint law of the cells: the ensemble variance along each
    eigenvector of the model's covariance matrix, over the model's variance
    there (its eigenvalue), grouped by the eigenvalue against the largest.

It prints every figure and fails when one leaves the bounds the README
states for it.

Usage: smooth_model_statistics.py VOSTIK_ENGINE
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

ENGINE = sys.argv[1]
K = 3000

INPUT = """% MESH
%
{nx:10d}{ny:10d}         1
% CELLS
%
{dx:10.3f}{dy:10.3f}     1.000
% MEASUREMENTS
%
         0
% MODEL
         4
% SILL NUGGET SHAPE
%
     1.000{nugget:10.3f}     0.500
% LENGTHS
%
{a:10.3f}{a:10.3f}{a:10.3f}     0.100
% ANGLES
%
     0.000     0.000     0.000
% NMC SEED
%
%
{k:10d}{seed:20d}
% Y
%
         0     1.500
% OUTPUTS
%
%
         0         0         0         2
"""
MEASUREMENTS = "% none\ntitle\n0\nn\ny\nx\nz\nG\nv\n  1   0.5   0.5   0.5   0.0   0.0\n"

failures = []


def realizations(nx, ny, dx, dy, a, nugget, seed):
    """The K realizations of a run, as an array [K, ny, nx]."""
    with tempfile.TemporaryDirectory(prefix="vostik-smooth-") as d:
        with open(os.path.join(d, "inputdata.dat"), "w", newline="\r\n") as f:
            f.write(INPUT.format(nx=nx, ny=ny, dx=dx, dy=dy, a=a, nugget=nugget, k=K, seed=seed))
        with open(os.path.join(d, "logconductivity.dat"), "w", newline="\r\n") as f:
            f.write(MEASUREMENTS)
        run = subprocess.run([ENGINE], cwd=d, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"vostik_engine ended with status {run.returncode}:\n{run.stderr}")
        raw = np.fromfile(os.path.join(d, "G_Fields_unfmt.out"), dtype=np.uint8)
    # One record a realization: its byte count in 4 bytes, its n cells
    # (x fastest), the byte count again.
    n = nx * ny
    cells = raw.view(np.uint8).reshape(K, 8 * n + 8)[:, 4:4 + 8 * n]
    return np.ascontiguousarray(cells).view("<f8").reshape(K, ny, nx)


def covariance(hx, hy, a, nugget):
    h2 = (hx / a) ** 2 + (hy / a) ** 2
    return np.exp(-h2) + nugget * (h2 == 0)


def check(label, value, low, high):
    ok = low <= value <= high
    print(f"  {label}: {value:.4f}  [{low:.4f}, {high:.4f}]{'' if ok else '  <-- outside'}")
    if not ok:
        failures.append(label)


def variogram(case, nx, ny, dx, dy, a, nugget, seed, lags, bound):
    """Variance and semivariance against the model, each as a ratio to it
    within `bound`."""
    g = realizations(nx, ny, dx, dy, a, nugget, seed)
    c0 = 1.0 + nugget
    print(f"{case}: {nx} x {ny} cells of {dx} by {dy}, Gaussian range {a}, nugget {nugget}, {K} realizations")
    per = (g ** 2).mean(axis=(1, 2))
    ratio, se = per.mean() / c0, per.std(ddof=1) / math.sqrt(K) / c0
    print(f"  variance / C0 {ratio:.4f} (standard error {se:.4f}, z {(ratio - 1) / se:+.1f})")
    check(f"{case}: variance / C0", ratio, *bound)
    for ix, iy in lags:
        a_ = g[:, : ny - iy, : nx - ix]
        b_ = g[:, iy:, ix:]
        per = 0.5 * ((a_ - b_) ** 2).mean(axis=(1, 2))
        model = c0 - covariance(ix * dx, iy * dy, a, 0.0)
        ratio, se = per.mean() / model, per.std(ddof=1) / math.sqrt(K) / model
        print(f"  semivariance at lag ({ix}, {iy}) / model {ratio:.4f} (standard error {se:.4f}, z {(ratio - 1) / se:+.1f})")
        check(f"{case}: semivariance at lag ({ix}, {iy}) / model", ratio, *bound)


def joint_law(case, nx, ny, dx, dy, a, nugget, seed, bands):
    g = realizations(nx, ny, dx, dy, a, nugget, seed).reshape(K, nx * ny)
    x = (np.arange(nx * ny) % nx) * dx
    y = (np.arange(nx * ny) // nx) * dy
    c = covariance(x[:, None] - x[None, :], y[:, None] - y[None, :], a, nugget)
    lam, v = np.linalg.eigh(c)
    s = (g.T @ g) / K  # the mean 0 known
    ratio = np.einsum("ij,jk,ki->i", v.T, s, v) / lam
    print(f"{case}: {nx} x {ny} cells of {dx} by {dy}, Gaussian range {a}, nugget {nugget}, {K} realizations; "
          f"variance along the model's eigenvectors over their eigenvalue (standard error {math.sqrt(2 / K):.3f})")
    rel = lam / lam.max()
    for low, high, median_bound, extreme_bound in bands:
        m = (rel >= low) & (rel < high)
        r = ratio[m]
        print(f"  eigenvalues {low:.0e} to {high:.0e} of the largest ({m.sum()}): "
              f"median {np.median(r):.3f}, from {r.min():.3f} to {r.max():.3f}")
        check(f"{case}: median ratio, eigenvalues {low:.0e} to {high:.0e}", float(np.median(r)), *median_bound)
        check(f"{case}: largest ratio, eigenvalues {low:.0e} to {high:.0e}", float(r.max()), 0.0, extreme_bound)
        check(f"{case}: smallest ratio, eigenvalues {low:.0e} to {high:.0e}", float(r.min()), 1 / extreme_bound, 10.0)


AXES = [(1, 0), (2, 0), (4, 0), (0, 1), (0, 2)]
# The README's figures, rounded as it states them: within 0.5 % on square
# cells; up to 2.5 % above the model on cells of 0.5 by 2, within 0.5 % with
# a nugget of 0.001; in the joint law, medians 3 to 9 % above the model and
# none beyond 24 %, within 1 % with the nugget.
variogram("square cells", 30, 30, 1.0, 1.0, 5.0, 0.0, 31415, AXES, (0.995, 1.005))
variogram("cells of 0.5 by 2", 30, 30, 0.5, 2.0, 3.0, 0.0, 7, AXES, (1.0, 1.0255))
variogram("cells of 0.5 by 2, nugget", 30, 30, 0.5, 2.0, 3.0, 0.001, 7, AXES, (0.995, 1.005))
BANDS = [(1e-2, 1e-1), (1e-3, 1e-2), (1e-4, 1e-3)]
joint_law("joint law", 20, 10, 0.5, 2.0, 3.0, 0.0, 31415,
          [(lo, hi, (1.025, 1.095), 1.245) for lo, hi in BANDS])
joint_law("joint law, nugget", 20, 10, 0.5, 2.0, 3.0, 0.001, 31415,
          [(lo, hi, (0.99, 1.01), 1.245) for lo, hi in BANDS])
if failures:
    sys.exit("outside the README's bounds: " + "; ".join(failures))
