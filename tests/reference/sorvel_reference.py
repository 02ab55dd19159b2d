#!/usr/bin/env python3
"""Independent reference of Sorvel's arithmetic, for golden files.

Written from the design's steps alone, in plain Python floats (IEEE doubles with
round-to-nearest); exact rationals where the design asks for a correctly rounded
cube or for 64-bit-significand arithmetic. Deliberately shares nothing with the
C++ engine: each channel keeps its own state arrays, and the stereo form keeps
one set of phases for both channels.

Run it to regenerate tests/data/golden/ (inputs, expected outputs, cases.tsv).
"""
import math
import os
import struct
import sys
from fractions import Fraction

NAMES = ["High", "HMid", "LMid", "Bass", "HighF", "HMidF", "LMidF", "BassF"]


def to_f32(x):
    if x != x or math.isinf(x):
        return x
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def cube(a):
    """pow(a, 3.0) correctly rounded."""
    if a == 0 or a != a or math.isinf(a):
        return a * a * a
    return float(Fraction(a) ** 3)


def coefficients(controls, rate):
    c = [float(to_f32(v)) for v in controls]
    overall = rate * 0.000022675736961451248
    gains = [(cube(c[i] + 0.5) + 2.0) * 0.3333333 for i in range(4)]
    hi_off, hm_off, lm_off, bs_off = c[4] - 0.3, c[5] - 0.5, c[6] - 0.7, c[7] - 0.9
    hi_base = hi_off * 0.25 + 0.75
    bs_base = bs_off * 0.25 + 0.25
    rates = [hi_base / overall,
             (((bs_base + hi_base) + hm_off) + lm_off) * 0.25 / overall,
             bs_base / overall]
    rates = [1.0 if r > 1.0 else r for r in rates]
    lengths = [int(1.0 / r) if r > 0.000001 else 999999 for r in rates]
    steps = [0.99999999 / float(n) for n in lengths]
    thresholds = [1.0 - (float(n) / (float(n) + 1.0)) * s for n, s in zip(lengths, steps)]
    scales = [(hm_off - hi_off) * 0.1666666 + 0.84,
              (lm_off - hm_off) * 0.1666666 + 0.84,
              (bs_off - lm_off) * 0.1666666 + 0.84]
    return dict(gains=gains, lengths=lengths, steps=steps, thresholds=thresholds, scales=scales)


class Channel:
    def __init__(self):
        z = lambda: [[0.0] * 3 for _ in range(3)]  # [crossover][stage]
        self.hold_sum, self.point_new, self.point_mid, self.point_old = z(), z(), z(), z()


def new_phases():
    return [[0.0] * 3 for _ in range(3)]


def phase_step(co, phases, s):
    fire, t = [False] * 3, [0.0] * 3
    for k in range(3):
        p = co["steps"][k] + phases[k][s]
        fire[k] = p > co["thresholds"][k]
        phases[k][s] = 0.0 if fire[k] else p
        t[k] = phases[k][s]
    return fire, t


def stage(co, ch, s, fire, t, x):
    smooth = [0.0] * 3
    v = x
    for k in range(3):
        step = co["steps"][k]
        total = v * step + ch.hold_sum[k][s]
        if fire[k]:
            ch.point_old[k][s] = ch.point_mid[k][s]
            ch.point_mid[k][s] = ch.point_new[k][s]
            ch.point_new[k][s] = (0.5 - step * 0.082) * total
            ch.hold_sum[k][s] = 0.0
        else:
            ch.hold_sum[k][s] = total
        new, mid, old = ch.point_new[k][s], ch.point_mid[k][s], ch.point_old[k][s]
        u = 1.0 - t[k]
        a = ((mid + mid) * u) * t[k]
        b = (t[k] * new) * t[k]
        c = ((u * old) * u) + mid
        smooth[k] = ((a + b) + c) * co["scales"][k]
        v = smooth[k]
    high, hmid, lmid, bass = x - smooth[0], smooth[0] - smooth[1], smooth[1] - smooth[2], smooth[2]
    g = co["gains"]
    return ((high * g[0] + hmid * g[1]) + lmid * g[2]) + bass * g[3]


def advance(x):
    x ^= (x << 13) & 0xFFFFFFFF
    x ^= x >> 17
    x ^= (x << 5) & 0xFFFFFFFF
    return x


def guard(sample, state):
    return float(state) * 1.18e-17 if abs(sample) < 1.18e-23 else sample


def separate(left, right):
    if (left - right) % 2**32 < 0x40000000 or (right - left) % 2**32 < 0x40000000:
        return advance(right)
    return right


def exponent_of(sample):
    return math.frexp(to_f32(sample))[1]


def dither_double(sample, e, state):
    return to_f32(sample + math.ldexp(1.0, e + 62) * ((float(state) - 2147483647.0) * 3.553e-44))


def round_extended(q):
    """Nearest value with a 64-bit significand, ties to even."""
    if q == 0:
        return Fraction(0)
    sign = -1 if q < 0 else 1
    q = abs(q)
    k = q.numerator.bit_length() - q.denominator.bit_length() - 64
    while q / Fraction(2) ** k >= 2**64:
        k += 1
    while q / Fraction(2) ** k < 2**63:
        k -= 1
    scaled = q / Fraction(2) ** k
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return sign * Fraction(whole) * Fraction(2) ** k


EXTENDED_CONSTANT = round_extended(Fraction("3.553e-44"))


def dither_extended(sample, e, state):
    centred = float(state) - 2147483647.0
    noise = round_extended(Fraction(centred) * EXTENDED_CONSTANT)
    noise = noise * Fraction(2) ** (e + 62)
    total = round_extended(Fraction(sample) + noise) if math.isfinite(sample) else None
    if total is None:
        return to_f32(sample)
    return to_f32(float(total))


def render_stereo(frames, controls, rate, block, seeds, double_precision):
    left, right = Channel(), Channel()
    phases = new_phases()
    nl, nr = seeds
    out = []
    for start in range(0, len(frames), block):
        co = coefficients(controls, float(to_f32(rate)))
        for xl, xr in frames[start:start + block]:
            yl, yr = guard(xl, nl), guard(xr, nr)
            for s in range(3):
                fire, t = phase_step(co, phases, s)
                yl = stage(co, left, s, fire, t, yl)
                yr = stage(co, right, s, fire, t, yr)
            if double_precision:
                nl = advance(nl)
                nr = separate(nl, advance(nr))
                out.append((yl, yr))
            else:
                el = exponent_of(yl)
                nl = advance(nl)
                ol = dither_double(yl, el, nl)
                er = exponent_of(yr)
                nr = separate(nl, advance(nr))
                out.append((ol, dither_double(yr, er, nr)))
    return out


def render_mono(frames, controls, rate, block, seeds):
    channels = len(frames[0])
    out = [list(f) for f in frames]
    for c in range(channels):
        ch, phases, state = Channel(), new_phases(), seeds[c]
        for start in range(0, len(frames), block):
            co = coefficients(controls, float(rate))
            for i in range(start, min(start + block, len(frames))):
                y = guard(frames[i][c], state)
                for s in range(3):
                    fire, t = phase_step(co, phases, s)
                    y = stage(co, ch, s, fire, t, y)
                e = exponent_of(y)
                state = advance(state)
                out[i][c] = dither_extended(y, e, state)
    return out


# --- fixtures -------------------------------------------------------------

def write_float_wav(path, frames, rate, double):
    channels = len(frames[0])
    width = 8 if double else 4
    code = "<d" if double else "<f"
    data = b"".join(struct.pack(code, v) for f in frames for v in f)
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * channels * width,
                      channels * width, 8 * width)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 11) / float(2**53) * 2.0 - 1.0


def test_signal(count, channels, rate, seed, single):
    """Tones and noise, then stretches that probe the guard and the dither."""
    rng = Lcg(seed)
    specials = [0.0, -0.0, 1e-25, -1e-30, 1e-40, -2e-23, 1.18e-23, 0.75, 1.5, -2.0, 3e-8]
    frames = []
    for i in range(count):
        frame = []
        for c in range(channels):
            f = 60.0 * (c + 1) + 7.0 * i / count * 1000.0
            v = 0.4 * math.sin(2 * math.pi * f * i / rate) + 0.1 * rng.uniform()
            if count // 3 <= i < count // 3 + 150:
                v = 0.0                                  # digital silence
            elif count // 2 <= i < count // 2 + len(specials) * 4:
                v = specials[(i - count // 2 + c) % len(specials)]
            elif i > count - 100:
                v *= 1e-6                                # quiet tail
            frame.append(to_f32(v) if single else v)
        frames.append(tuple(frame))
    return frames


def write_expected(path, frames, double):
    code = "<d" if double else "<f"
    with open(path, "wb") as f:
        for frame in frames:
            for v in frame:
                f.write(struct.pack(code, v if double else to_f32(v)))


def controls_from(settings):
    controls = [0.5] * 8
    for name, value in settings:
        controls[NAMES.index(name)] = to_f32(value)
    return controls


CUSTOM = [("High", 0.9), ("HMid", 0.2), ("LMid", 0.65), ("Bass", 1.0),
          ("HighF", 0.1), ("HMidF", 0.8), ("LMidF", 0.3), ("BassF", 0.95)]
LONG_HOLDS = [("HighF", 0.0), ("HMidF", 0.0), ("LMidF", 0.0), ("BassF", 0.0), ("Bass", 0.0)]
OUT_OF_RANGE = [("High", 1.7), ("LMidF", -0.4), ("Bass", -0.75)]

INPUTS = {
    "stereo44k.wav": (2, 44100, 2400, 11, False),
    "stereo96k64.wav": (2, 96000, 1500, 12, True),
    "stereo8k.wav": (2, 8000, 700, 13, False),
    "three48k.wav": (3, 48000, 1500, 14, False),
    "mono22k.wav": (1, 22050, 900, 15, False),
}

# name, input, form, settings, block, seeds
CASES = [
    ("stereo32_defaults", "stereo44k.wav", "stereo32", [], 512, [123456789, 987654321]),
    ("stereo32_custom_block100", "stereo44k.wav", "stereo32", CUSTOM, 100,
     [4294967295, 4294934529]),
    ("stereo32_long_holds", "stereo44k.wav", "stereo32", LONG_HOLDS, 333, [16386, 16387]),
    ("stereo32_out_of_range", "stereo8k.wav", "stereo32", OUT_OF_RANGE, 64, [5, 0xFFFFFFF0]),
    ("stereo64_custom", "stereo96k64.wav", "stereo64", CUSTOM, 256, [2468013579, 1357924680]),
    ("stereo32_from_doubles", "stereo96k64.wav", "stereo32", CUSTOM, 512, [77, 99]),
    ("mono_three_channels", "three48k.wav", "mono", CUSTOM, 256, [4294967255, 4294949000, 123]),
    ("mono_stereo_file", "stereo44k.wav", "mono", [("Bass", 0.8)], 512, [1, 2]),
    ("mono_one_channel", "mono22k.wav", "mono", LONG_HOLDS, 100, [4294967000]),
]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "golden")
    os.makedirs(out_dir, exist_ok=True)
    signals = {}
    for name, (channels, rate, count, seed, double) in INPUTS.items():
        frames = test_signal(count, channels, rate, seed, single=not double)
        write_float_wav(os.path.join(out_dir, name), frames, rate, double)
        signals[name] = (frames, rate)
    rows = []
    for name, source, form, settings, block, seeds in CASES:
        frames, rate = signals[source]
        controls = controls_from(settings)
        if form == "mono":
            single = [tuple(to_f32(v) for v in f) for f in frames]
            result = render_mono(single, controls, rate, block, seeds)
        elif form == "stereo64":
            result = render_stereo(frames, controls, rate, block, seeds, True)
        else:
            single = [tuple(to_f32(v) for v in f) for f in frames]
            result = render_stereo(single, controls, rate, block, seeds, False)
        expected = name + (".f64" if form == "stereo64" else ".f32")
        write_expected(os.path.join(out_dir, expected), result, form == "stereo64")
        args = ["--engine", form, "--block", str(block), "--noise", ",".join(map(str, seeds))]
        for key, value in settings:
            args += ["--set", "%s=%r" % (key, value)]
        rows.append("\t".join([name, source, expected, " ".join(args)]))
        print("wrote", name, file=sys.stderr)
    with open(os.path.join(out_dir, "cases.tsv"), "w") as f:
        f.write("# name\tinput\texpected\targuments\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
