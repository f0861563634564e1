"""Outside check of the .Exp_Vg file: numpy recomputes the experimental
variogram from G_Fields.out over all pairs of cells.

For several grids (the default one, cell sizes whose centres round, layers,
a single column) a G_Fields.out of random values with two realizations is
written, vario_tool computes realization 2's variogram, and numpy repeats
it with its own all-pairs computation: the cell centres (i - 1/2)*size in
single precision, the horizontal distance in double rounded to single, the
class trunc(d/W) + 1 with the single-precision quotient, pairs with d < D.
Pair counts must agree exactly, lags and semivariances to the rounding of
their 4-digit fields.

usage: check_exp_vg.py VARIO_TOOL
       check_exp_vg.py --existing DIR NAME R NX NY NZ DX DY DZ
         checks DIR/NAME.Exp_Vg, written by the front end itself, against
         realization R of DIR/G_Fields.out
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from g_fields import read_g_fields, write_g_fields  # noqa: E402

f32 = np.float32

GRIDS = [  # nx, ny, nz, dx, dy, dz, mean
    (40, 40, 1, 2.5, 2.0, 1.0, 0.0),
    (40, 40, 1, 2.5, 2.5, 1.0, 3.0),
    (37, 23, 1, 0.1, 0.1, 1.0, -3.0),
    (31, 29, 1, 0.3, 0.7, 1.0, 100.0),
    (12, 9, 4, 1.1, 0.9, 3.0, 0.0),
    (1, 30, 3, 1.0, 0.2, 0.05, 1.0),
]


def numpy_variogram(val, nx, ny, nz, dx, dy, dz):
    dx, dy, dz = f32(dx), f32(dy), f32(dz)
    D = f32(0.5) * min(f32(nx) * dx, f32(ny) * dy)
    W = f32(2.5) * (max(dx, dy) if nz <= 1 else max(dx, dy, dz))
    nb_lag = int(f32(D / W) + f32(1.0))
    iz, iy, ix = np.meshgrid(np.arange(1, nz + 1), np.arange(1, ny + 1),
                             np.arange(1, nx + 1), indexing="ij")
    xg = ((ix.ravel().astype(f32) - f32(0.5)) * dx).astype(np.float64)
    yg = ((iy.ravel().astype(f32) - f32(0.5)) * dy).astype(np.float64)
    i, j = np.triu_indices(len(val), k=1)
    d = np.sqrt((xg[i] - xg[j]) ** 2 + (yg[i] - yg[j]) ** 2).astype(f32)
    keep = d < D
    i, j, d = i[keep], j[keep], d[keep]
    k = np.trunc(d / W).astype(np.int64)  # class - 1
    n = np.bincount(k, minlength=nb_lag)
    lag = np.bincount(k, weights=d.astype(np.float64), minlength=nb_lag)
    sq = np.bincount(k, weights=(val[j] - val[i]) ** 2, minlength=nb_lag)
    return nb_lag, n, lag, sq


def half_unit(text):
    """Half a unit of the last digit of a 0.ddddE+dd field."""
    exp = int(text[-3:])
    return 0.5 * 10.0 ** (exp - 4)


def check_file(exp_vg, val, nx, ny, nz, dx, dy, dz):
    """Compares an .Exp_Vg file with numpy's variogram; returns the failures."""
    nb_lag, n, lag, sq = numpy_variogram(val, nx, ny, nz, dx, dy, dz)
    with open(exp_vg, newline="") as f:
        text = f.read()
    lines = text.split("\r\n")
    assert lines[0] == "   N      Lag        Exp_Var        NB_points", lines[0]
    assert lines[-1] == ""
    rows = lines[1:-1]
    expected_classes = [c + 1 for c in range(nb_lag) if n[c] > 0]
    got_classes = [int(r[0:5]) for r in rows]
    grid = "{}x{}x{} d=({}, {}, {})".format(nx, ny, nz, dx, dy, dz)
    if got_classes != expected_classes:
        print("FAIL", grid, "classes", got_classes, "expected", expected_classes)
        return 1
    failures = 0
    for row, c in zip(rows, got_classes):
        assert len(row) == 41 or int(row[-9:]) >= 10 ** 9, repr(row)
        lag_text, v_text, count = row[7:17], row[19:29], int(row[32:])
        ref_lag = lag[c - 1] / n[c - 1]
        ref_v = sq[c - 1] / n[c - 1] * 0.5
        ok = (count == n[c - 1]
              and abs(float(lag_text) - ref_lag) <= half_unit(lag_text) * 1.0001
              and abs(float(v_text) - ref_v) <= half_unit(v_text) * 1.0001)
        if not ok:
            print("FAIL", grid, "row", repr(row), "numpy:", n[c - 1], ref_lag, ref_v)
            failures += 1
    print("ok" if not failures else "FAIL", grid, "classes", len(rows), "pairs", int(n.sum()))
    return failures


def existing(args):
    d, name, r = args[0], args[1], int(args[2])
    nx, ny, nz = (int(a) for a in args[3:6])
    dx, dy, dz = (float(a) for a in args[6:9])
    val = np.array(read_g_fields(os.path.join(d, "G_Fields.out"), nx * ny * nz, r))
    return 1 if check_file(os.path.join(d, name + ".Exp_Vg"), val, nx, ny, nz, dx, dy, dz) else 0


def main():
    if sys.argv[1] == "--existing":
        return existing(sys.argv[2:])
    tool = sys.argv[1]
    rng = np.random.default_rng(20261214)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for nx, ny, nz, dx, dy, dz, mean in GRIDS:
            n_cells = nx * ny * nz
            fields = [mean + rng.standard_normal(n_cells) for _ in range(2)]
            path = os.path.join(tmp, "G_Fields.out")
            write_g_fields(path, fields)
            subprocess.run([tool, "variogram", tmp, str(nx), str(ny), str(nz), str(dx),
                            str(dy), str(dz), "2", "check", "1", "1", "0.001", "10",
                            "0.5", "0", "0", "0"], check=True)
            val = np.array(read_g_fields(path, n_cells, 2))
            failures += check_file(os.path.join(tmp, "check.Exp_Vg"), val, nx, ny, nz, dx, dy,
                                   dz)
    if failures:
        print(failures, "failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
