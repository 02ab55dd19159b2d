#!/usr/bin/env python3
"""Prints dither cases near single-precision rounding boundaries, where the
noise term decides the stored value, as C++ table rows for the engine tests."""
import math
import struct

import sorvel_reference as R


def bits32(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def main():
    rng = R.Lcg(99)
    chosen = {"double-differs-from-plain": [], "extended-differs-from-double": []}
    # midpoints between neighbouring floats at several exponents, nudged by a few double ulps
    for base in [0.75, 1.0 + 2**-23, -0.3, 3.0e-5, 1234.5, -7.0e-20]:
        f = R.to_f32(base)
        up = struct.unpack("<f", struct.pack("<I", bits32(abs(f)) + 1))[0]
        mid = math.copysign((abs(f) + up) / 2, f)
        for j in range(-3, 4):
            sample = mid + j * math.ulp(mid)
            for _ in range(400):
                state = int((rng.uniform() + 1) / 2 * 2**32) & 0xFFFFFFFF or 1
                e = R.exponent_of(sample)
                plain = R.to_f32(sample)
                d = R.dither_double(sample, e, state)
                x = R.dither_extended(sample, e, state)
                key = None
                if x != d:
                    key = "extended-differs-from-double"
                elif d != plain:
                    key = "double-differs-from-plain"
                if key and sum(1 for r in chosen[key] if r[4] == base) < 2:
                    chosen[key].append((sample, state, d, x, base))
    for key, rows in chosen.items():
        print("// " + key)
        for sample, state, d, x, _ in rows:
            print("{%s, %du, %sf, %sf}," % (sample.hex(), state, float(d).hex(), float(x).hex()))


if __name__ == "__main__":
    main()
