#!/usr/bin/env python3
"""Writes tests/data/cube_table.txt: doubles and their correctly rounded cubes,
computed with exact rationals. Covers every gain a 16-bit grid of control values
gives, random doubles over the whole exponent range, and the edges."""
import math
import os
import random
import struct
from fractions import Fraction


def to_f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def exact_cube(a):
    if a == 0 or not math.isfinite(a):
        return a * a * a
    try:
        return float(Fraction(a) ** 3)
    except OverflowError:
        return math.copysign(math.inf, a)


def main():
    rng = random.Random(2026)
    values = [to_f32(i / 4096) + 0.5 for i in range(4097)]            # control grid
    values += [to_f32(rng.random()) + 0.5 for _ in range(3000)]          # random controls
    values += [-(to_f32(rng.random()) + 0.5) for _ in range(200)]        # negative
    values += [rng.uniform(0.5, 1.5) for _ in range(3000)]               # any double in range
    values += [math.ldexp(rng.uniform(1, 2), rng.randint(-360, 340)) for _ in range(1000)]
    values += [math.ldexp(rng.uniform(1, 2), rng.randint(-400, -345)) for _ in range(100)]
    values += [0.5 + 2**-25, 1.5 - 2**-24, 1.0, 2.0**-358, 5e-324, 2.0**341, 1e103]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "cube_table.txt")
    with open(path, "w") as f:
        f.write("# value cube (hexadecimal doubles), cube correctly rounded\n")
        for v in values:
            f.write("%s %s\n" % (v.hex(), exact_cube(v).hex()))


if __name__ == "__main__":
    main()
