"""Outside check of the figure files that "Print" writes: poppler reads the
PDF files (pdfinfo: one page of the kit's size; pdftoppm renders it) and
PIL opens every PNG and TIFF file and the rendered PDF pages.

Each print writes the map (page 1) and, after a variogram computation, the
variogram plot (page 2) under the numbered names: dislin.EXT for the first,
dislin_1.EXT for the second of each format. The map must show many colours
(the shaded bands and the colour bar); the variogram plot a red curve and
blue points on a white page (the print is in reverse mode).

usage: check_figures.py DIR
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image


def facts(path):
    with Image.open(path) as im:
        im.verify()
    im = Image.open(path).convert("RGB")
    a = np.asarray(im).astype(np.int32)
    r, g, b = a[..., 0], a[..., 1], a[..., 2]
    red = int(np.sum((r > 150) & (g < 90) & (b < 90)))
    blue = int(np.sum((b > 150) & (r < 90) & (g < 90)))
    hsv = np.asarray(im.convert("HSV")).astype(np.int32)
    vivid = (hsv[..., 1] > 128) & (hsv[..., 2] > 128)
    hues = len(np.unique(hsv[..., 0][vivid] // 7))
    return {"size": im.size, "background": im.getpixel((2, 2)), "red": red, "blue": blue,
            "hues": hues}


def check(name, f, kind, problems):
    if f["background"] != (255, 255, 255):
        problems.append("{}: background {} is not white".format(name, f["background"]))
    if kind == "map" and f["hues"] < 8:
        problems.append("{}: only {} hues, not a shaded map".format(name, f["hues"]))
    if kind == "variogram" and (f["red"] < 20 or f["blue"] < 5):
        problems.append("{}: red {} blue {}: no curve and points".format(name, f["red"], f["blue"]))
    print(name, kind, f)


def main():
    d = sys.argv[1]
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for base, kind in (("dislin", "map"), ("dislin_1", "variogram")):
            pdf = os.path.join(d, base + ".pdf")
            if os.path.exists(pdf):
                info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True)
                pages = [l.split() for l in info.stdout.splitlines() if l.startswith("Pages:")]
                if pages != [["Pages:", "1"]]:
                    problems.append("{}: {}".format(pdf, pages))
                out = os.path.join(tmp, base)
                subprocess.run(["pdftoppm", "-png", "-r", "100", "-singlefile", pdf, out], check=True)
                check(base + ".pdf", facts(out + ".png"), kind, problems)
            for ext in ("png", "tif"):
                path = os.path.join(d, base + "." + ext)
                if os.path.exists(path):
                    check(base + "." + ext, facts(path), kind, problems)
    for p in problems:
        print("FAIL", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
