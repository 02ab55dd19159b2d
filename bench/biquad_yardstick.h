// A textbook four-band equalizer as a cost yardstick: low shelf, two peaks and
// a high shelf (RBJ cookbook), transposed direct form II, double precision.
#pragma once

#include <cmath>

namespace sorvel::bench {

// Starts as a pass-through, with b0 at 1 and the rest at 0. Both channels share the coefficients
// but keep separate delay state.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1[2] = {0, 0}, z2[2] = {0, 0}; // per channel

    double run(double x, int channel) {
        const double y = b0 * x + z1[channel];
        // z1 has to be updated before z2, because it needs the z2 left by the previous sample.
        z1[channel] = b1 * x - a1 * y + z2[channel];
        z2[channel] = b2 * x - a2 * y;
        return y;
    }
};

enum class Shape { LowShelf, Peak, HighShelf };

inline Biquad designBiquad(Shape shape, double rate, double frequency, double gainDb, double q) {
    const double pi = 3.14159265358979323846;
    // This is the square root of the linear gain, and a peak reaches its square: 6 dB gives about
    // 1.41 here and a gain of about 2. At 0 dB the numerator and denominator come out equal, so
    // the filter changes nothing but costs the same to run.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * pi * frequency / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double b0, b1, b2, a0, a1, a2;
    if (shape == Shape::Peak) {
        b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
        a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
    } else {
        // s flips the signs that differ between the two shelves, so one set of formulas serves
        // both.
        const double s = shape == Shape::LowShelf ? 1.0 : -1.0, r = 2 * std::sqrt(a) * alpha;
        b0 = a * ((a + 1) - s * (a - 1) * cw + r);
        b1 = s * 2 * a * ((a - 1) - s * (a + 1) * cw);
        b2 = a * ((a + 1) - s * (a - 1) * cw - r);
        a0 = (a + 1) + s * (a - 1) * cw + r;
        a1 = -s * 2 * ((a - 1) + s * (a + 1) * cw);
        a2 = (a + 1) + s * (a - 1) * cw - r;
    }
    Biquad f;
    // Dividing through by a0 lets run leave that coefficient out.
    f.b0 = b0 / a0, f.b1 = b1 / a0, f.b2 = b2 / a0, f.a1 = a1 / a0, f.a2 = a2 / a0;
    return f;
}

struct FourBandBiquads {
    Biquad band[4];

    // Neighbouring bands get opposite gains. The rate must be above 16000 to keep the 8000 Hz
    // shelf below half of it.
    FourBandBiquads(double rate, double gainDb)
        : band{designBiquad(Shape::LowShelf, rate, 120, gainDb, 0.707),
               designBiquad(Shape::Peak, rate, 600, -gainDb, 1.0),
               designBiquad(Shape::Peak, rate, 2500, gainDb, 1.0),
               designBiquad(Shape::HighShelf, rate, 8000, -gainDb, 0.707)} {}

    void process(const float* const* in, float* const* out, int frames) {
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                double x = in[c][i];
                for (Biquad& f : band)
                    x = f.run(x, c);
                out[c][i] = float(x);
            }
    }
};

} // namespace sorvel::bench
