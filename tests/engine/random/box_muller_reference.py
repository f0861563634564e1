#!/usr/bin/python3
"""Prints the table of Box-Muller measurement errors that box_muller_test.cpp pins.

The minimal standard generator is written out here in Python integers
(48271 * s mod 2^31 - 1), independently of the engine's Schrage form; the
normal number is the cosine branch sqrt(0 - (ln u1 + ln u1)) * cos(2 pi u2)
in double precision, with the C library's log, sqrt and cos (Python's math
module), as the engine forms it. numpy's own log and cos, an independent
implementation, must agree to within 4 units in the last place. Each row:
the seed the generator is set to, the pairs of draws taken before, the result.
"""
import math

import numpy as np

M = 2147483647
TWO_PI = 6.283185307179586


def errors(seed, pairs):
    s = seed
    out = []
    for k in range(pairs):
        s = 48271 * s % M
        u1 = s / M
        s = 48271 * s % M
        u2 = s / M
        g = math.sqrt(0.0 - (math.log(u1) + math.log(u1))) * math.cos(u2 * TWO_PI)
        n = np.sqrt(np.float64(0.0) - 2.0 * np.log(np.float64(u1))) * np.cos(np.float64(u2) * TWO_PI)
        assert abs(g - float(n)) <= 4 * np.spacing(abs(g)), (seed, k, g, float(n))
        out.append((seed, k, g))
    return out


rows = errors(48271, 4) + errors(1516433465, 3) + errors(12345, 2) + errors(M - 1, 2)
for seed, k, g in rows:
    print(f"        {{{seed}, {k}, {g!r}}},")
