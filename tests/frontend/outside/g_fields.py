"""Writing G_Fields.out in the generator's layout, for the outside checks.

Two header lines, then one line per realization and cell: the realization
number and the cell number in 10 columns each, the value in an exponent
field of 30 columns with 20 digits (0.dddd...E+dd), lines ending in CR LF.
"""
import decimal


def exponent_field(value, width=30, digits=20):
    if value == 0.0:
        body = "0." + "0" * digits + "E+00"
        return body.rjust(width)
    d = decimal.Decimal(value)  # the exact binary value
    sign = "-" if d < 0 else ""
    d = abs(d)
    exp = d.adjusted() + 1
    mant = d.scaleb(-exp).quantize(decimal.Decimal(1).scaleb(-digits),
                                   rounding=decimal.ROUND_HALF_EVEN)
    if mant >= 1:
        exp += 1
        mant = d.scaleb(-exp).quantize(decimal.Decimal(1).scaleb(-digits),
                                       rounding=decimal.ROUND_HALF_EVEN)
    text = "{}0.{}E{}{:02d}".format(sign, str(mant)[2:].ljust(digits, "0"),
                                   "-" if exp < 0 else "+", abs(exp))
    return text.rjust(width)


def write_g_fields(path, realizations):
    """realizations: a list of sequences of cell values in iEle order."""
    with open(path, "wb") as f:
        f.write(b"  Field n.      iEle                       G(iEle)\r\n")
        f.write(b"  --------  --------  ----------------------------\r\n")
        lines = []
        for k, values in enumerate(realizations, start=1):
            for i, v in enumerate(values, start=1):
                lines.append("{:10d}{:10d}{}\r\n".format(k, i, exponent_field(float(v))))
        f.write("".join(lines).encode("ascii"))


def read_g_fields(path, n, r):
    """The n values of realization r, parsed by numpy's own float parser."""
    with open(path) as f:
        lines = f.read().splitlines()
    rows = lines[2 + (r - 1) * n: 2 + r * n]
    return [float(line.split()[2]) for line in rows]
