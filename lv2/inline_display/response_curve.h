// The equalizer's level across the audible range for one setting, measured
// as `sorvel response` measures it: sines through the real engine, the level
// of each output's fundamental against its input. The curve the mixer strip
// shows is the sound, holds and all, not a model of it.
#pragma once

#include "engine/controls.h"

namespace sorvel::lv2 {

inline constexpr int kCurvePoints = 28;

struct ResponseCurve {
    double frequency[kCurvePoints]; // Hz, rising, log-spaced from 20 Hz
    double levelDb[kCurvePoints];
};

// Any thread but the audio thread: runs the engine for some tens of
// milliseconds at the highest rates. `sampleRate` above 2000 Hz.
ResponseCurve measureResponseCurve(const ControlSet& controls, double sampleRate);

} // namespace sorvel::lv2
