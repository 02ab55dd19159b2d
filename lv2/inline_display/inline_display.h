// The picture an LV2 host shows in its mixer strip (Ardour's inline display):
// the measured response of the controls in use, measured again only when a
// control or the rate changes, drawn again only when the curve or the size
// changes.
#pragma once

#include "engine/controls.h"
#include "lv2/inline_display/response_curve.h"
#include "lv2/kit/inline_display.h"

#include <cstdint>
#include <vector>

namespace sorvel::lv2 {

class InlineDisplay {
public:
    // The host's render thread, never the audio thread; one call at a time.
    // The picture stays valid until the next call; null for a zero size.
    SorvelLv2InlineDisplayImageSurface* render(const ControlSet& controls, double sampleRate,
                                               uint32_t maxWidth, uint32_t maxHeight);

    // How many curves have been measured so far.
    int measuredCurves() const noexcept { return measured; }

private:
    bool haveCurve = false;
    ControlSet curveControls{};
    double curveRate = 0.0;
    ResponseCurve curve{};
    int measured = 0;
    bool pictureCurrent = false;
    std::vector<uint32_t> pixels;
    SorvelLv2InlineDisplayImageSurface surface{};
};

} // namespace sorvel::lv2
