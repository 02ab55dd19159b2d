// The capability texts an effect answers yes to. They are string literals
// fixed at construction, so the set only keeps pointers and never allocates.
#pragma once

#include "product/text.h"

namespace sorvel::vst {

class CapabilitySet {
public:
    static constexpr int kCapacity = 4;

    // Construction only; false when the set is full.
    bool insert(const char* capability) noexcept {
        if (count_ == kCapacity)
            return false;
        entries_[count_++] = capability;
        return true;
    }

    // Exact, case-sensitive comparison of the whole text.
    bool contains(const char* text) const noexcept {
        for (int i = 0; i < count_; ++i) {
            if (product::sameText(entries_[i], text))
                return true;
        }
        return false;
    }

private:
    const char* entries_[kCapacity] = {};
    int count_ = 0;
};

} // namespace sorvel::vst
