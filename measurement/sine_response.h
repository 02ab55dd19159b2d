// The steps every measurement of a setting's response takes, so that the
// tool's tables and the browser page's curve agree: whole numbers of hertz,
// an exactly periodic test sine, a settling run long enough for every
// crossover to fill its holds many times over, then the output correlated
// with the sine over one second, which holds whole periods and so leaks
// nothing. Each caller runs the engine its own way in between.
#pragma once

#include "engine/controls.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvel::measurement {

inline constexpr double kTestAmplitude = 0.5;
// Fixed: the noise is part of what is measured and should not vary per run.
inline constexpr uint32_t kMeasurementSeed = 1;

// `count` log-spaced whole numbers of hertz from 10 Hz to just below
// Nyquist, duplicates removed.
std::vector<double> testFrequencies(int32_t sampleRate, int32_t count);

// Frames to run before the measured second.
size_t settlingFrames(const ControlSet& controls, int32_t sampleRate);

// Frame `n` of the test sine. The phase is reduced in integers, so frame
// ten million is as exact as frame ten.
double testSine(int64_t frequency, int64_t n, int32_t sampleRate);

struct SineFit {
    double levelDb;      // the fundamental, relative to the test sine
    double phaseDegrees; // of the fundamental
    double imagesDb;     // everything else in the output, relative to the test sine
};

// `window` holds the `sampleRate` output samples from frame `firstFrame` on.
SineFit fitTestSine(const double* window, int32_t sampleRate, int64_t frequency,
                    int64_t firstFrame);

// The gain control value whose per-stage band gain is closest to zero, to
// solo the other bands.
float silencingGainControl();

} // namespace sorvel::measurement
