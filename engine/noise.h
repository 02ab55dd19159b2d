// Per-channel noise generator, the input guard and the output dither.
#pragma once

#include "engine/bits.h"
#include "engine/extended_dither.h"
#include "engine/pair_ops.h"
#include "engine/strict_floating_point.h"

#include <cstdint>

namespace sorvel {

// The host platform's `rand`, passed in so that each front end supplies the
// generator its platform's C run-time has (and tests can script the draws).
using RandomDraw = int (*)();

// 32-bit xorshift, shifts 13, 17, 5. Zero is its fixed point.
inline void advanceNoise(uint32_t& state) noexcept {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
}

// r * 4294967295 mod 2^32 is 2^32 - r: every usable seed lies in the top of the
// range. Only a draw of 0 gives a state below 16386, and it is drawn again.
inline void seedNoise(uint32_t& state, RandomDraw draw) {
    do {
        state = uint32_t(draw()) * 4294967295u;
    } while (state < 16386u);
}

inline constexpr double kLargestFinite = 1.7976931348623157e308;
// Quieter input (and non-finite input) is replaced by the guard.
inline constexpr double kQuietestUsable = 1.18e-23;

// Near-silent input becomes tiny positive noise, keeping the crossover memory
// far above the denormal range. A NaN or an infinity is replaced the same way:
// let in, it would sit in the crossovers' hold points and silence the output
// for three holds, minutes at the longest. The replacement only enters sums
// that would otherwise be NaN, so every sample that was finite stays the same.
// Uses the state as the previous sample left it.
inline double guardInput(double sample, uint32_t state) noexcept {
    const double magnitude = sample < 0.0 ? -sample : sample;
    const bool usable =
        magnitude >= kQuietestUsable && magnitude <= kLargestFinite; // false for NaN
    return usable ? sample : double(state) * 1.18e-17;
}

// Both channels of a stereo frame, each with its own state: one test on the
// pair for the usual case that both samples pass unchanged.
inline StereoLanes guardInputs(StereoLanes samples, uint32_t stateL, uint32_t stateR) noexcept {
    if (magnitudesWithin(samples, kQuietestUsable, kLargestFinite))
        return samples;
    return StereoLanes{guardInput(samples[0], stateL), guardInput(samples[1], stateR)};
}

// The stereo form's extra step: while the two states lie within a quarter of
// the 32-bit circle of each other, the right one takes one more step. That is
// true for about half of all samples at random, so the step is selected rather
// than branched to: a branch would be mispredicted every other sample.
// Written with masks: compilers turn `||` and `?:` on these values into branches.
// The two distances below 2^30 are one test: left - right lies in
// [0, 2^30 - 1] or in [2^32 - 2^30 + 1, 2^32 - 1], which adding 2^30 - 1
// turns into [0, 2^31 - 2].
inline void separateNoise(uint32_t left, uint32_t& right) noexcept {
    const uint32_t close = uint32_t(uint32_t(left - right + 0x3fffffffu) < 0x7fffffffu);
    uint32_t advanced = right;
    advanceNoise(advanced);
    right ^= (advanced ^ right) & (0u - close);
}

// Exponent of the single-precision result the dither is scaled to.
inline int ditherExponent(double sample) noexcept {
    return frexpExponent(static_cast<float>(sample));
}

// The state as noise centred on zero; exact in double precision.
inline double centredState(uint32_t state) noexcept {
    return double(state) - 2147483647.0;
}

// sample + 2^(e + 62) * (centred * 3.553e-44), in double precision: for one
// channel, or lane by lane for a stereo pair, with `scale` = 2^(e + 62).
template <typename Lane> inline Lane addNoise(Lane sample, Lane scale, Lane centred) noexcept {
    return sample + scale * (centred * 3.553e-44);
}

// Adds the noise of an already advanced state, in double precision.
inline float addDither(double sample, int exponent, uint32_t state) noexcept {
    return static_cast<float>(addNoise(sample, powerOfTwo(exponent + 62), centredState(state)));
}

// The same sum with a 64-bit significand (as x87 extended precision forms it),
// rounded to double and then to single precision. The double sum decides
// alone unless it lies next to a single-precision rounding boundary, about
// one sample in 10^8; only then is the exact extended sum formed.
inline float addDitherExtended(double sample, int exponent, uint32_t state) noexcept {
    const double sum = addNoise(sample, powerOfTwo(exponent + 62), centredState(state));
    if (!nearSingleRoundingBoundary(sum))
        return static_cast<float>(sum);
    return static_cast<float>(extendedDitherSum(sample, exponent, state));
}

inline float ditherOutput(double sample, uint32_t& state) noexcept {
    const int exponent = ditherExponent(sample);
    advanceNoise(state);
    return addDither(sample, exponent, state);
}

inline float ditherOutputExtended(double sample, uint32_t& state) noexcept {
    const int exponent = ditherExponent(sample);
    advanceNoise(state);
    return addDitherExtended(sample, exponent, state);
}

} // namespace sorvel
