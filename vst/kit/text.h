// Terminated texts in host buffers, without the C library (the Windows
// plug-ins link none).
#pragma once

#include <cstddef>

namespace vstkit {

// Writes at most maxChars characters of `source` and always a terminator, so
// the destination needs maxChars + 1 bytes. Nothing past the terminator is touched.
inline void copyText(char* destination, const char* source, std::size_t maxChars) noexcept {
    std::size_t i = 0;
    for (; i < maxChars && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

// Exact comparison of all bytes up to the terminators.
inline bool textEquals(const char* a, const char* b) noexcept {
    std::size_t i = 0;
    for (; a[i] != '\0' && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

} // namespace vstkit
