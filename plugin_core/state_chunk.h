// The saved state every front end writes: the eight controls as little-endian
// 32-bit floats in parameter order, 32 bytes, no header. Byte order is spelled
// out so that state saved by any build reads back in every other.
#pragma once

#include "engine/controls.h"
#include "product/parameters.h"

#include <cstdint>

namespace sorvel::plugin_core {

// A float and its bits. GCC defines reading the other member of a union; a
// memcpy here trips its uninitialised-use analysis in the freestanding
// Windows builds.
union FloatBits {
    float value;
    uint32_t bits;
};

inline constexpr int kStateChunkBytes = 4 * kNumParameters;

inline void encodeStateChunk(const ControlSet& controls,
                             unsigned char (&chunk)[kStateChunkBytes]) noexcept {
    for (int i = 0; i < kNumParameters; ++i) {
        FloatBits word;
        word.value = controls.value[i];
        for (int b = 0; b < 4; ++b)
            chunk[4 * i + b] = static_cast<unsigned char>(word.bits >> (8 * b));
    }
}

// Finite values outside a control's range are clamped: a control's stored
// value may lie outside it (hosts may set any finite value), but a restored
// project starts inside. A NaN or an infinity would poison the filters for
// minutes, and no saved state holds one, so a chunk holding one is damage: it
// is refused whole and `controls` is left as it was.
inline bool decodeStateChunk(const unsigned char (&chunk)[kStateChunkBytes],
                             ControlSet& controls) noexcept {
    ControlSet decoded;
    for (int i = 0; i < kNumParameters; ++i) {
        FloatBits word;
        word.bits = 0;
        for (int b = 0; b < 4; ++b)
            word.bits |= uint32_t(chunk[4 * i + b]) << (8 * b);
        float value = word.value;
        if (!isFiniteControl(value))
            return false;
        if (value < kParameterTable[i].minimum)
            value = kParameterTable[i].minimum;
        else if (value > kParameterTable[i].maximum)
            value = kParameterTable[i].maximum;
        decoded.value[i] = value;
    }
    controls = decoded;
    return true;
}

} // namespace sorvel::plugin_core
