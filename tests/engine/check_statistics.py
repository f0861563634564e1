#!/usr/bin/python3
"""Independent cross-check of a generator run's ensemble statistics.

Reads the realizations of a run directory (G_Fields.out or G_Fields_unfmt.out,
and the Y realization files when present), recomputes with numpy the per-cell
mean, the sample variance and the sample covariance (divisor K - 1), and
compares them with every mean, variance and covariance file of the run, in
text or record form. Exits 0 when all agree to rounding, 1 otherwise.

Usage: check_statistics.py RUN_DIRECTORY
"""
import glob
import os
import re
import sys

import numpy as np

# An exponent field drops the letter E for three-digit exponents: 0.15+101.
_NUMBER = re.compile(r"^([-+]?(?:\d*\.\d*|\d+))([-+]\d{3})$")


def parse_value(text):
    m = _NUMBER.match(text)
    if m:
        return float(m.group(1) + "E" + m.group(2))
    return float(text)  # also takes NaN, Infinity, -Infinity


def read_columns(path, columns):
    """The value lines of a text file after its two header lines."""
    rows = []
    with open(path, "rb") as f:
        data = f.read().decode("ascii")
    lines = data.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines[2:], start=3):
        parts = line.split()
        if len(parts) != columns:
            raise ValueError(f"{path}: line {number}: expected {columns} values, got {line!r}")
        rows.append(parts)
    return rows


def read_records(path):
    """The records of an unformatted sequential file (positive lengths only)."""
    records = []
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    while pos < len(data):
        (length,) = np.frombuffer(data, "<i4", 1, pos)
        end = pos + 4 + int(length)
        (trail,) = np.frombuffer(data, "<i4", 1, end)
        if trail != length:
            raise ValueError(f"{path}: record at byte {pos}: lengths {length} and {trail}")
        records.append(np.frombuffer(data, "<f8", int(length) // 8, pos + 4).copy())
        pos = end + 4
    return records


def read_realizations(path):
    """Realizations as an N x K array (column k = realization k)."""
    if "unfmt" in os.path.basename(path):
        records = read_records(path)
        if not records:
            return np.zeros((0, 0))
        return np.stack(records, axis=1)
    rows = read_columns(path, 3)
    k = np.array([int(r[0]) for r in rows])
    i = np.array([int(r[1]) for r in rows])
    v = np.array([parse_value(r[2]) for r in rows])
    nk = int(k.max()) if len(k) else 0
    n = len(rows) // nk if nk else 0
    if n * nk != len(rows):
        raise ValueError(f"{path}: {len(rows)} lines do not form whole realizations")
    expected_k = np.repeat(np.arange(1, nk + 1), n)
    expected_i = np.tile(np.arange(1, n + 1), nk)
    if not (np.array_equal(k, expected_k) and np.array_equal(i, expected_i)):
        raise ValueError(f"{path}: realization and cell numbers out of order")
    return v.reshape(nk, n).T


def read_per_cell(path, n):
    if "unfmt" in os.path.basename(path):
        (rec,) = read_records(path)
        return rec
    rows = read_columns(path, 2)
    if [int(r[0]) for r in rows] != list(range(1, n + 1)):
        raise ValueError(f"{path}: cell numbers are not 1 to {n}")
    return np.array([parse_value(r[1]) for r in rows])


def read_covariance(path, n):
    """Packed upper triangle as a full symmetric matrix."""
    if "unfmt" in os.path.basename(path):
        (packed,) = read_records(path)
    else:
        rows = read_columns(path, 3)
        pairs = [(int(r[0]), int(r[1])) for r in rows]
        expected = [(j, i) for j in range(1, n + 1) for i in range(1, j + 1)]
        if pairs != expected:
            raise ValueError(f"{path}: (column, row) pairs out of packed order")
        packed = np.array([parse_value(r[2]) for r in rows])
    if len(packed) != n * (n + 1) // 2:
        raise ValueError(f"{path}: {len(packed)} elements for {n} cells")
    full = np.empty((n, n))
    p = 0
    for j in range(n):
        full[: j + 1, j] = packed[p : p + j + 1]
        full[j, : j + 1] = packed[p : p + j + 1]
        p += j + 1
    return full


def compare(name, got, want, scale, failures):
    # The one-pass form (sum of squares less K mean^2) loses digits relative to
    # the square of the values' magnitude, not to the statistic itself.
    tol = 1e-12 * max(1.0, scale)
    both_nan = np.isnan(got) & np.isnan(want)
    bad = ~both_nan & ~(np.abs(got - want) <= tol)
    if bad.any():
        worst = np.nanmax(np.where(both_nan, 0, np.abs(got - want)))
        failures.append(f"{name}: {int(bad.sum())} of {got.size} values differ (worst {worst:.3e}, tolerance {tol:.1e})")
    else:
        print(f"ok   {name}: {got.size} values agree within {tol:.1e}")


def check_field(run, letter, tag, failures):
    """Check the statistics files of one field; returns the number of files checked."""
    suffix = f"_alpha_{tag}" if letter == "Y" else ""
    realization_files = [os.path.join(run, f"{letter}_Fields{suffix}.out"),
                         os.path.join(run, f"{letter}_Fields_unfmt{suffix}.out")]
    present = [p for p in realization_files if os.path.exists(p)]
    if not present:
        return 0
    fields = read_realizations(present[0])
    n, k = fields.shape
    if len(present) == 2:
        other = read_realizations(present[1])
        if not np.array_equal(other, fields):
            failures.append(f"{letter}: text and record realization files differ")

    mean = fields.mean(axis=1) if k else np.zeros(n)
    if k > 1:
        var = fields.var(axis=1, ddof=1)
        cov = np.cov(fields) if n > 1 else var.reshape(1, 1)
    else:
        var = np.full(n, np.nan)
        cov = np.full((n, n), np.nan)
    scale = float(np.max(fields * fields)) if fields.size else 1.0
    checked = 0
    stat_names = {"Mean": f"Mean_{letter}", "Var": f"Var_{letter}", "Cov": f"Cov_{letter}{letter}"}
    for kind, base in stat_names.items():
        for form in ("", "_unfmt"):
            path = os.path.join(run, f"{base}{form}{suffix}.out")
            if not os.path.exists(path):
                continue
            name = os.path.basename(path)
            if kind == "Mean":
                compare(name, read_per_cell(path, n), mean, 1e-6 * scale, failures)
            elif kind == "Var":
                compare(name, read_per_cell(path, n), var, scale, failures)
            else:
                compare(name, read_covariance(path, n), cov, scale, failures)
            checked += 1
    return checked


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    run = sys.argv[1]
    failures = []
    checked = check_field(run, "G", "", failures)
    for path in sorted(glob.glob(os.path.join(run, "Y_Fields*_alpha_*.out"))):
        tag = os.path.basename(path)[:-4].split("_alpha_", 1)[1]
        checked += check_field(run, "Y", tag, failures)
        break  # both Y realization files of a run carry the same tag
    if checked == 0:
        failures.append(f"{run}: no statistics file next to a realization file")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
