#!/usr/bin/python3
"""Writes the reference run logs (Debug.info start and echo) and console size
estimates used by tests/engine/run_log_test.cpp.

Each value is rendered here from the layout rules with Python's decimal
module, independently of the C++ field renderers:
  integers right-aligned in 25 columns; reals as 0.dddddddddd times a power of
  ten in 25 columns (E and two exponent digits, or a signed three-digit
  exponent without the letter); labels are the name, a blank, dots up to
  column 78 and " : "; records end in CR LF; the text is Latin-1.
Run from this directory: /usr/bin/python3 make_reference.py
"""
from decimal import Decimal, ROUND_HALF_EVEN
import math

DATE = "Wed Jul 24 14:16:02 2019"


def stamp(d):
    return d[0:3] + "  " + d[8:10] + "-" + d[4:7] + "-" + d[20:24] + "  " + d[11:19]


def e_field(v, w=25, d=10):
    if v == 0:
        digits, exp, neg = "0" * d, 0, False
    else:
        neg = v < 0
        x = Decimal(abs(v))  # the exact binary value
        exp = x.adjusted() + 1
        q = (x.scaleb(-exp)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
        if q >= 1:
            exp += 1
            q = (x.scaleb(-exp)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
        digits = format(q, "f")[2:]
    e = ("E%s%02d" % ("-" if exp < 0 else "+", abs(exp))) if abs(exp) <= 99 else \
        ("%s%03d" % ("-" if exp < 0 else "+", abs(exp)))
    s = ("-" if neg else "") + "0." + digits + e
    assert len(s) <= w
    return s.rjust(w)


def i_field(v, w=25):
    return str(v).rjust(w)


def label(name):
    s = name + " "
    return s + "." * (78 - len(s)) + " : "


MODEL = {1: "Exponential", 3: "Spherical", 4: "Gaussian", 5: "Mat\xe9rn",
         6: "TPV - exponential modes", 7: "TPV - Gaussian modes"}


def run_log(p):
    L = ["", "     Starting time ........: " + stamp(DATE)]

    def block(title, underline):
        L.extend(["", "     " + title, "     " + underline, ""])

    def ival(name, v):
        L.append("     " + label(name) + i_field(v))

    def rval(name, v):
        L.append("     " + label(name) + e_field(v))

    block("MESH DIMENSIONS", "-" * 15)
    ival("Number of elements along x", p["NX"])
    ival("Number of elements along y", p["NY"])
    ival("Number of elements along z", p["NZ"])
    rval("Element size along x", p["DX"])
    rval("Element size along y", p["DY"])
    rval("Element size along z", p["DZ"])
    block("CONDITIONAL SIMULATION", "-" * 22)
    ival("Number of G measurements", p["NB_MEAS"])
    block("INPUT COVARIANCE FUNCTION ", "-" * 25 + " ")
    c = p["COV_TYPE"]
    L.append("     " + label("Covariance model") + MODEL.get(c, "Model not recognized").rjust(25))
    sill = "Variogram sill " if 1 <= c <= 5 else "A parameter ..."
    L.append("     " + sill + "." * 63 + " : " + e_field(p["SILL"]))
    rval("Nugget effect", p["NUGGET"])
    if c == 5:
        rval("Mat\xe8rn shape parameter", p["SHAPE_PARAM"])
    if c > 5:
        rval("2H parameter", p["SHAPE_PARAM"])
    rval("Correlation length along x", p["a1"])
    rval("Correlation length along y", p["a2"])
    rval("Correlation length along z", p["a3"])
    if c > 5:
        rval("Lower correlation length", p["a1_lower"])
        L.append("     (Anisotropy for lower correlation lengths will be kept equal to the anisotropy")
        L.append("      associated with the upper correlation lengths")
    rval("Anisotropy angle 1 (azimuth)", p["theta_1"])
    rval("Anisotropy angle 2 (dip)", p["theta_2"])
    rval("Anisotropy angle 3 (third degree of freedom)", p["theta_3"])
    block("MONTE CARLO INPUT PARAMETERS", "-" * 28 + " ")
    ival("Number of Monte Carlo runs (NMC)", p["NMC"])
    ival("Seed value", p["seed"])
    block("Y FIELD INPUT PARAMETERS", "-" * 23 + " ")
    ival("Option for generating Y fields (0: no; >0: yes)", p["Y_SCHEME"])
    rval("Alpha parameter", p["alpha"])
    block("SAVING PARAMETERS", "-" * 16 + " ")
    o = p["OUTPUT_OPTIONS"]
    ival("Option for saving Y and G mean fields", o[0])
    ival("Option for saving Y and G covariance matrices", o[1])
    ival("Option for saving Y and G variance fields", o[2])
    ival("Option for saving Y and G realizations", o[3])
    L.append("     (0: no; 1: ASCII file; 2: unformatted file; 3: matlab .mat file)")
    for line in L:
        if line.startswith("     ") and ":" in line[80:90]:
            assert len(line) == 111, line
    return "".join(line + "\r\n" for line in L).encode("latin-1")


BASE = dict(NX=50, NY=40, NZ=3, DX=1.0, DY=2.5, DZ=0.125, NB_MEAS=2, COV_TYPE=1, SILL=1.0,
            NUGGET=0.01, SHAPE_PARAM=0.5, a1=8.0, a2=4.0, a3=1.0, a1_lower=0.1, theta_1=30.0,
            theta_2=0.0, theta_3=-15.0, NMC=20, seed=31415, Y_SCHEME=1, alpha=1.5,
            OUTPUT_OPTIONS=(1, 0, 1, 1))

CASES = {
    1: dict(),
    3: dict(SILL=2.75, NUGGET=0.0, a1=120.5, Y_SCHEME=0, alpha=0.0, OUTPUT_OPTIONS=(0, 0, 0, 2)),
    4: dict(NX=1, NY=1, NZ=1, NB_MEAS=0, seed=0, theta_1=-90.0, OUTPUT_OPTIONS=(3, 3, 3, 3)),
    5: dict(SHAPE_PARAM=1.5, a1=1.0e-3, NMC=1000, Y_SCHEME=2, alpha=1.999,
            OUTPUT_OPTIONS=(2, 2, 0, 0)),
    6: dict(SILL=0.35, SHAPE_PARAM=0.4, a1=500.0, a2=250.0, a3=10.0, a1_lower=2.0, seed=86399),
    7: dict(SILL=1.0e-5, SHAPE_PARAM=1.8, a1=1.0e6, a1_lower=0.5, NUGGET=123456.789,
            OUTPUT_OPTIONS=(-1, 2, 1, 1)),
}

if __name__ == "__main__":
    with open("cases.txt", "w") as f:
        f.write("# COV_TYPE and the parameters of each reference run log (Python dict syntax)\n")
        for c, changes in CASES.items():
            p = dict(BASE, COV_TYPE=c, **changes)
            with open("debug_info_cov%d.txt" % c, "wb") as out:
                out.write(run_log(p))
            f.write("%d %r\n" % (c, p))
