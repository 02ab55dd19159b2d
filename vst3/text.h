// Terminated texts in the VST3 records, without the C library (the Windows
// plug-in links none). Every text the plug-in reports is ASCII.
#pragma once

#include "vst3/interface/base.h"

namespace sorvel::vst3 {

// Writes at most Capacity - 1 characters and a terminator.
template <typename Char, int Capacity>
void copyText(Char (&destination)[Capacity], const char* source) noexcept {
    int i = 0;
    for (; i + 1 < Capacity && source[i] != '\0'; ++i)
        destination[i] = Char(static_cast<unsigned char>(source[i]));
    destination[i] = Char(0);
}

// A host's UTF-16 text as ASCII, at most Capacity - 1 characters; false when
// it holds anything else or does not end in time.
template <int Capacity>
bool asciiFromUtf16(const vst3abi::TChar* source, char (&destination)[Capacity]) noexcept {
    for (int i = 0; i < Capacity; ++i) {
        if (source[i] > 0x7F)
            return false;
        destination[i] = char(source[i]);
        if (source[i] == 0)
            return true;
    }
    return false;
}

} // namespace sorvel::vst3
