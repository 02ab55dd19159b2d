// Terminated texts without the C library (the Windows plug-in links none).
#pragma once

#include "plugin_shared/decimal_text.h"

#include <cstdint>

namespace sorvel::clap {

// Writes at most capacity - 1 characters and a terminator; nothing when the
// capacity is 0.
inline void copyText(char* destination, const char* source, uint32_t capacity) noexcept {
    if (capacity == 0)
        return;
    uint32_t i = 0;
    for (; i + 1 < capacity && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

inline bool textEquals(const char* a, const char* b) noexcept {
    uint32_t i = 0;
    for (; a[i] != '\0' && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

using plugin_shared::parseDecimal;

} // namespace sorvel::clap
