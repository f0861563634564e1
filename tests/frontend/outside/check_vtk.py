"""Outside check of K_Dis.vtk: the vtk Python module (Debian python3-vtk9)
reads the file as a rectilinear grid.

For several grids a G_Fields.out with three realizations is written and
vario_tool exports it; the reader must find the dimensions NX+1, NY+1,
NZ+1, node coordinates (i - 1)*size, NX*NY*NZ cell values equal to
realization 1 (to the 6 digits the file carries), and the file's lines must
end in CR LF with value lines of at most eight 13-column fields.

usage: check_vtk.py VARIO_TOOL
       check_vtk.py --existing DIR NX NY NZ DX DY DZ
         checks DIR/K_Dis.vtk, written by the front end itself, against
         realization 1 of DIR/G_Fields.out
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import vtk
from vtk.util.numpy_support import vtk_to_numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from g_fields import read_g_fields, write_g_fields  # noqa: E402

GRIDS = [(2, 3, 1, 5.0, 2.5, 0.1), (8, 5, 2, 1.0, 1.0, 0.5), (10, 7, 3, 0.3, 12.5, 2.0),
         (40, 40, 1, 2.5, 2.0, 1.0)]


def check_dir(d, nx, ny, nz, dx, dy, dz):
    """Reads d/K_Dis.vtk with vtk; returns the problems found."""
    n = nx * ny * nz
    gpath = os.path.join(d, "G_Fields.out")
    path = os.path.join(d, "K_Dis.vtk")
    raw = open(path, "rb").read()
    lines = raw.split(b"\r\n")
    problems = []
    if lines[-1] != b"" or b"\n" in b"".join(lines[:-1]):
        problems.append("lines do not all end in CR LF")
    if not all(len(l) <= 104 for l in lines):
        problems.append("a line is wider than eight fields")
    reader = vtk.vtkRectilinearGridReader()
    reader.SetFileName(path)
    reader.Update()
    grid = reader.GetOutput()
    if grid.GetDimensions() != (nx + 1, ny + 1, nz + 1):
        problems.append("dimensions {}".format(grid.GetDimensions()))
    for axis, count, size in ((grid.GetXCoordinates(), nx, dx),
                              (grid.GetYCoordinates(), ny, dy),
                              (grid.GetZCoordinates(), nz, dz)):
        c = vtk_to_numpy(axis) if axis is not None else np.array([])
        expected = np.arange(count + 1) * float(np.float32(size))
        if len(c) != count + 1 or not np.allclose(c, expected, rtol=6e-6, atol=0):
            problems.append("coordinates {} expected {}".format(c, expected))
    values = grid.GetCellData().GetArray("K_Distri")
    r1 = np.array(read_g_fields(gpath, n, 1))
    if values is None or values.GetNumberOfTuples() != n:
        problems.append("cell values missing")
    else:
        v = vtk_to_numpy(values).astype(np.float64)
        if not np.allclose(v, r1, rtol=6e-6, atol=1e-300):
            problems.append("values differ from realization 1 by up to {}".format(
                np.max(np.abs(v - r1) / np.abs(r1))))
    print("FAIL" if problems else "ok", "{}x{}x{}".format(nx, ny, nz), "cells", n,
          "; ".join(problems))
    return problems


def main():
    if sys.argv[1] == "--existing":
        a = sys.argv[2:]
        return 1 if check_dir(a[0], *(int(x) for x in a[1:4]), *(float(x) for x in a[4:7])) else 0
    tool = sys.argv[1]
    rng = np.random.default_rng(7)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for nx, ny, nz, dx, dy, dz in GRIDS:
            n = nx * ny * nz
            gpath = os.path.join(tmp, "G_Fields.out")
            write_g_fields(gpath, [rng.normal(0.0, 10.0 ** rng.integers(-3, 4), n)
                                   for _ in range(3)])
            subprocess.run([tool, "vtk", tmp, str(nx), str(ny), str(nz), str(dx), str(dy),
                            str(dz)], check=True)
            if check_dir(tmp, nx, ny, nz, dx, dy, dz):
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
