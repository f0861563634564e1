"""Outside check of K_Dis.vtk: the vtk Python module (Debian python3-vtk9)
reads the file as a rectilinear grid.

For several grids a G_Fields.out with three realizations is written and
vario_tool exports it; the reader must find the dimensions NX+1, NY+1,
NZ+1, node coordinates (i - 1)*size, NX*NY*NZ cell values equal to
realization 1 (to the 6 digits the file carries), and the file's lines must
end in CR LF with value lines of at most eight 13-column fields.

usage: check_vtk.py VARIO_TOOL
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


def main():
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
            path = os.path.join(tmp, "K_Dis.vtk")
            raw = open(path, "rb").read()
            lines = raw.split(b"\r\n")
            assert lines[-1] == b"" and b"\n" not in b"".join(lines[:-1]), "line ends"
            assert all(len(l) <= 104 for l in lines), "line width"

            reader = vtk.vtkRectilinearGridReader()
            reader.SetFileName(path)
            reader.Update()
            grid = reader.GetOutput()
            problems = []
            if grid.GetDimensions() != (nx + 1, ny + 1, nz + 1):
                problems.append("dimensions {}".format(grid.GetDimensions()))
            for axis, count, size in ((grid.GetXCoordinates(), nx, dx),
                                      (grid.GetYCoordinates(), ny, dy),
                                      (grid.GetZCoordinates(), nz, dz)):
                c = vtk_to_numpy(axis)
                expected = np.arange(count + 1) * float(np.float32(size))
                if len(c) != count + 1 or not np.allclose(c, expected, rtol=6e-6, atol=0):
                    problems.append("coordinates {} expected {}".format(c, expected))
            values = grid.GetCellData().GetArray("K_Distri")
            r1 = np.array(read_g_fields(gpath, n, 1))
            if values is None or values.GetNumberOfTuples() != n:
                problems.append("cell values missing")
            else:
                v = vtk_to_numpy(values).astype(np.float64)
                if not np.allclose(v, r1, rtol=6e-6, atol=0):
                    problems.append("values differ from realization 1 by up to {}".format(
                        np.max(np.abs(v - r1) / np.abs(r1))))
            name = "{}x{}x{}".format(nx, ny, nz)
            if problems:
                failures += 1
                print("FAIL", name, "; ".join(problems))
            else:
                print("ok", name, "cells", n)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
