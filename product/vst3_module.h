// What the VST3 module says of itself beyond the product identity: the
// interface level its declarations follow, which the factory reports and
// moduleinfo.json repeats for hosts that scan without loading.
#pragma once

#include "product/identity.h"
#include "product/text.h"

namespace sorvel::product {

inline constexpr char kVst3SdkVersion[] = "VST 3.7.7";

// The class ID as moduleinfo.json and .vstpreset files write it: the four
// words in upper-case hexadecimal, 32 characters.
constexpr FixedText<33> vst3ClassIdText() noexcept {
    FixedText<33> text{};
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int word = 0; word < 4; ++word)
        for (int digit = 0; digit < 8; ++digit)
            text.chars[8 * word + digit] =
                kDigits[(kVst3ClassIdWords[word] >> (28 - 4 * digit)) & 0xf];
    return text;
}
inline constexpr FixedText<33> kVst3ClassIdText = vst3ClassIdText();
static_assert(sameText(kVst3ClassIdText.c_str(), "499079CAA81F4E4B84E90557246577D6"));

} // namespace sorvel::product
