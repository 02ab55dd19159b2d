// The response curve drawn for the mixer strip: log frequency from 20 Hz to
// 20 kHz across, -18 to +18 dB up, grid lines at 100 Hz, 1 kHz, 10 kHz and
// every 6 dB, the curve over a dark ground.
#pragma once

#include "lv2/inline_display/response_curve.h"

#include <cstdint>

namespace sorvel::lv2 {

inline constexpr double kPictureRangeDb = 18.0;
inline constexpr uint32_t kCurveColour = 0xff5ec8f0;

// `pixels` holds width * height ARGB32 words, rows width words apart.
void drawResponseCurve(const ResponseCurve& curve, int width, int height, uint32_t* pixels);

// The row a level falls on, clamped to the picture.
int rowOfLevel(double levelDb, int height);

} // namespace sorvel::lv2
