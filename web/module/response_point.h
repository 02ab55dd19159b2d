// One point of the measured response, computed as `sorvel response`
// computes it: a stepped sine through a fresh engine seeded with 1, settled,
// then correlated over one second. The sine and the logarithms come from this
// platform's mathematics library, so points agree with the tool's to far
// better than 0.01 dB, while the engine's samples are the same bits.
#pragma once

#include <cstdint>

extern "C" {

// Up to `count` log-spaced whole frequencies from 10 Hz to just below
// Nyquist, duplicates removed, into `frequencies`; returns how many.
int32_t sorvel_test_frequencies(int32_t sampleRate, int32_t count, double* frequencies);

// Measures `frequency` (a whole number of hertz) with the eight `controls`
// through `form` (SorvelForm). `result` receives level (dB), phase (degrees)
// and images (dB). Returns 0 for a bad rate, form or control. Not for the
// audio thread: it allocates one second of output.
int32_t sorvel_response_point(const float* controls, int32_t sampleRate, int32_t form,
                              double frequency, double* result);

// The gain control value that silences a band, to solo the others' bands.
float sorvel_silencing_gain();
}
