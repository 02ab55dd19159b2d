// Terminated texts in the buffers and records hosts hand over, without the C
// library (the Windows plug-ins link none). Every text the plug-ins report is
// ASCII; wider characters take each one's code.
#pragma once

#include <cstddef>

namespace sorvel::plugin_core {

// Writes at most maxChars characters of `source` and always a terminator, so
// the destination needs maxChars + 1 places. Nothing past the terminator is
// touched.
template <typename Char>
void copyText(Char* destination, const char* source, std::size_t maxChars) noexcept {
    std::size_t i = 0;
    for (; i < maxChars && source[i] != '\0'; ++i)
        destination[i] = Char(static_cast<unsigned char>(source[i]));
    destination[i] = Char(0);
}

// Into a record's fixed field: at most Capacity - 1 characters and a terminator.
template <typename Char, std::size_t Capacity>
void copyText(Char (&destination)[Capacity], const char* source) noexcept {
    copyText(&destination[0], source, Capacity - 1);
}

} // namespace sorvel::plugin_core
