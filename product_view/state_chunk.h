// The saved state every front end writes: the eight controls as little-endian
// 32-bit floats in parameter order, 32 bytes, no header. Byte order is spelled
// out so that state saved by any build reads back in every other.
#pragma once

#include "engine/controls.h"

#include <cstdint>

namespace sorvel::product {

inline constexpr int kStateChunkBytes = 4 * kNumParameters;

inline void encodeStateChunk(const ControlSet& controls,
                             unsigned char (&chunk)[kStateChunkBytes]) noexcept {
    for (int i = 0; i < kNumParameters; ++i) {
        uint32_t bits;
        __builtin_memcpy(&bits, &controls.value[i], sizeof bits);
        for (int b = 0; b < 4; ++b)
            chunk[4 * i + b] = static_cast<unsigned char>(bits >> (8 * b));
    }
}

// Values outside 0..1 are clamped with the two comparisons only, so a NaN is
// kept as it is (as the VST 2.4 plug-in reads its chunk).
inline ControlSet decodeStateChunk(const unsigned char (&chunk)[kStateChunkBytes]) noexcept {
    ControlSet controls;
    for (int i = 0; i < kNumParameters; ++i) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= uint32_t(chunk[4 * i + b]) << (8 * b);
        float value;
        __builtin_memcpy(&value, &bits, sizeof value);
        if (value < kParameterMinimum)
            value = kParameterMinimum;
        else if (value > kParameterMaximum)
            value = kParameterMaximum;
        controls.value[i] = value;
    }
    return controls;
}

} // namespace sorvel::product
