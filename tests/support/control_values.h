// Control values the plug-in tests share: the saved-state bytes a set of
// values must give, written out here without the plug-ins' codec, and values
// a careless conversion would change.
#pragma once

#include "engine/controls.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace sorvel::test {

// Each value as four little-endian bytes, in order: the saved state of eight
// controls, or any part of one.
inline std::vector<unsigned char> chunkOf(const std::vector<float>& values) {
    std::vector<unsigned char> bytes;
    for (const float value : values) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
    }
    return bytes;
}

inline std::vector<unsigned char> chunkOf(std::initializer_list<float> values) {
    return chunkOf(std::vector<float>(values));
}

inline std::vector<unsigned char> chunkOf(const ControlSet& controls) {
    return chunkOf(std::vector<float>(controls.value, controls.value + kNumParameters));
}

// Values whose bits a sloppy conversion would change, or whose decimal text
// needs all nine digits or rounds away in eight fraction digits.
inline ControlSet oddControls() {
    return {{0.1f, 0.7f, 1e-9f, std::nextafter(1.0f, 0.0f), 0.0f, 1.0f, 0.33333334f,
             std::nextafter(0.5f, 1.0f)}};
}

} // namespace sorvel::test
