// The host's UTF-16 texts, read without the C library (the Windows plug-in
// links none). Every text the plug-in reads is ASCII; the texts it writes go
// through plugin_core/host_text.h.
#pragma once

#include "vst3/interface/base.h"

namespace sorvel::vst3 {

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
