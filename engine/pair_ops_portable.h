// Processors without SSE2 (aarch64): the lanes one by one.
#pragma once

namespace sorvel {

// Reduces checks on both lanes of a stereo pair to one bool, and leaves dither scales to the
// shared scalar steps.
inline bool finiteAndNonZeroLanes(StereoLanes value, StereoLanes nonZero) noexcept {
    // Infinity or NaN minus itself is NaN, which equals nothing, so that lane's mask becomes 0.
    const auto both = ((value - value) == StereoLanes{}) & (nonZero != StereoLanes{});
    return (both[0] & both[1]) != 0;
}

inline bool magnitudesWithin(StereoLanes value, double low, double high) noexcept {
    const auto within = [&](double v) {
        const double magnitude = v < 0.0 ? -v : v;
        // A NaN fails both comparisons and so counts as outside.
        return magnitude >= low && magnitude <= high;
    };
    return within(value[0]) && within(value[1]);
}

inline StereoLanes ditherScales(StereoLanes sample) noexcept {
    return ditherScalesOneByOne(sample);
}

} // namespace sorvel
