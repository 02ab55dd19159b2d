"""The acceptance test's signal, sample for sample as sorvel_test_signal.lua computes it
inside Ardour: the same operations on IEEE doubles in the same order, the same libm
sine, decimal constants parsed by correctly rounding parsers, then rounded to single
precision. Change both files together."""
import math
import struct

LENGTH = 96000
BLOCK = 2000
RATE = 48000.0
CHANNELS = 2


def hashed(n, channel):
    x = (n * 2654435761 + channel * 40503 + 12345) & 0xFFFFFFFF
    x ^= x >> 15
    x = (x * 2246822519) & 0xFFFFFFFF
    x ^= x >> 13
    return x / 4294967296.0 * 2.0 - 1.0


def tone(n, frequency):
    return math.sin(2.0 * math.pi * frequency * n / RATE)


def loud(n, channel):
    if channel == 0:
        return 0.5 * tone(n, 440.0) + 0.3 * hashed(n, channel)
    return 0.6 * tone(n, 1375.0) + 0.2 * hashed(n, channel)


def decade(k):
    return float("1e-%d" % k)


def value(n, channel):
    if n >= LENGTH:
        return 0.0
    block = n // BLOCK
    sign = 1.0 if n % 2 == 0 else -1.0
    if block <= 5 or block in (8, 9) or block >= 40:
        return loud(n, channel)
    if block <= 7:
        return 0.0 if channel == 0 else sign * 1e-25
    if block <= 32:
        level = decade(block - 10)
        return level * (0.7 * tone(n, 440.0 + 110.0 * channel) + 0.3 * hashed(n, channel))
    if block == 33:
        return sign * 2e-23 if channel == 0 else sign * 1.2e-23
    if block <= 35:
        steps = (n % 7) - 3
        power = 1.0 / (1 << (n % 5))
        return sign * (power + steps * power * 5.9604644775390625e-08)
    return 0.0


def to_single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def channels(frames=LENGTH):
    """Both channels as lists of single-precision values (Python floats)."""
    return [[to_single(value(n, c)) for n in range(frames)] for c in range(CHANNELS)]
