#!/usr/bin/python3
"""Facts about a figure image (PNG, TIFF, or a page rendered from a PDF),
read with PIL, for the plotting tests to compare with what they drew.

Usage: check_figure.py IMAGE [ROW X0 X1]
Prints lines "key value...":
  format, size, dpi (when recorded), background (colour of the top left pixel),
  red and blue (number of clearly red / blue pixels),
  and, with ROW X0 X1 (fractions of the height and width), the colour runs
  along that row: "bands N" (runs of saturated colour at least 3 pixels
  long, neighbours merged when equal) and "hues h1 h2 ..." in degrees.
"""
import colorsys
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    with Image.open(path) as im:
        im.verify()  # structure and checksums
    im = Image.open(path)
    print("format", im.format)
    print("size", im.width, im.height)
    dpi = im.info.get("dpi")
    if dpi:
        print("dpi", *(round(float(d)) for d in dpi))
    rgb = im.convert("RGB")
    print("background", *rgb.getpixel((0, 0)))
    red = blue = 0
    for r, g, b in rgb.getdata():
        if r > 200 and g < 60 and b < 60:
            red += 1
        elif b > 200 and r < 60 and g < 60:
            blue += 1
    print("red", red)
    print("blue", blue)
    if len(sys.argv) >= 5:
        row = int(float(sys.argv[2]) * rgb.height)
        x0 = int(float(sys.argv[3]) * rgb.width)
        x1 = int(float(sys.argv[4]) * rgb.width)
        runs = []  # [colour, length]
        for x in range(x0, x1):
            c = rgb.getpixel((x, row))
            if runs and runs[-1][0] == c:
                runs[-1][1] += 1
            else:
                runs.append([c, 1])
        bands = []
        for c, n in runs:
            h, s, v = colorsys.rgb_to_hsv(*(ch / 255.0 for ch in c))
            if n < 3 or s < 0.5 or v < 0.5:
                continue  # borders, frame, background
            if bands and bands[-1] == c:
                continue
            bands.append(c)
        hues = [round(colorsys.rgb_to_hsv(*(ch / 255.0 for ch in c))[0] * 360.0, 1) for c in bands]
        print("bands", len(bands))
        print("hues", *hues)


if __name__ == "__main__":
    main()
