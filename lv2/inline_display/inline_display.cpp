/*
 * Keeps two cached results for the host's strip: the costly curve measurement, keyed by the bits
 * of controls and rate, and the drawing, keyed by curve and size. render refreshes whichever is
 * stale and returns its own surface, which points into `pixels`.
 */
#include "lv2/inline_display/inline_display.h"

#include "lv2/inline_display/curve_picture.h"

#include <cstring>

namespace sorvel::lv2 {
namespace {

// Wider than high, as the strip is narrow and the curve spans decades.
constexpr uint32_t kHeightPerWidthNumerator = 9;
constexpr uint32_t kHeightPerWidthDenominator = 16;
constexpr uint32_t kLargestSide = 4096;

} // namespace

SorvelLv2InlineDisplayImageSurface* InlineDisplay::render(const ControlSet& controls,
                                                          double sampleRate, uint32_t maxWidth,
                                                          uint32_t maxHeight) {
    if (maxWidth == 0 || maxHeight == 0)
        return nullptr;
    // Bits, not values: the sound is a function of the bits.
    if (!haveCurve || std::memcmp(&controls, &curveControls, sizeof controls) != 0 ||
        std::memcmp(&sampleRate, &curveRate, sizeof sampleRate) != 0) {
        // Measured before the key is stored, so if this throws, the old key stays and the same
        // request measures again.
        curve = measureResponseCurve(controls, sampleRate);
        curveControls = controls;
        curveRate = sampleRate;
        haveCurve = true;
        pictureCurrent = false;
        ++measured;
    }
    const uint32_t width = maxWidth < kLargestSide ? maxWidth : kLargestSide;
    // A limit of 160 by 200 gives 160 by 90, and 160 by 50 gives 160 by 50. Width 1 rounds down to
    // height 0, hence the minimum below.
    uint32_t height = width * kHeightPerWidthNumerator / kHeightPerWidthDenominator;
    height = height < maxHeight ? height : maxHeight;
    height = height == 0 ? 1 : height;
    if (!pictureCurrent || surface.width != int(width) || surface.height != int(height)) {
        pixels.assign(size_t(width) * height, 0);
        drawResponseCurve(curve, int(width), int(height), pixels.data());
        // assign may move the buffer, so the pointer is taken afresh after it.
        surface.data = reinterpret_cast<unsigned char*>(pixels.data());
        surface.width = int(width);
        surface.height = int(height);
        surface.stride = int(width * sizeof(uint32_t));
        pictureCurrent = true;
    }
    return &surface;
}

} // namespace sorvel::lv2
