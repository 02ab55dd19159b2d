// Steps on both lanes of a stereo pair that compilers handle poorly through
// the generic vector type: tests that steer a branch (they take the lanes of
// a comparison out one by one, at twice the instructions, where a lane-mask
// move does) and bit manipulation across the lanes. The processor's own
// instructions where it has them, lane by lane elsewhere; every form gives
// the same results.
#pragma once

#include "engine/bits.h"
#include "engine/cascade_lanes.h"

namespace sorvel {

// The dither's scale 2^(e + 62) of each lane, e the exponent of the lane's
// single-precision value (noise.h): the scalar steps, lane by lane.
inline StereoLanes ditherScalesOneByOne(StereoLanes sample) noexcept {
    return StereoLanes{powerOfTwo(frexpExponent(static_cast<float>(sample[0])) + 62),
                       powerOfTwo(frexpExponent(static_cast<float>(sample[1])) + 62)};
}

} // namespace sorvel

#if defined(__SSE2__)
#include "engine/pair_ops_sse2.h"
#else
#include "engine/pair_ops_portable.h"
#endif
