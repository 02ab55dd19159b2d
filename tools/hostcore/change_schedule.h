// Where a render's blocks end and which parameter changes each block takes.
// Hosts pass automation in one of two ways, and the plug-in kinds differ:
// at the start of a block (VST 2.4 setParameter, a VST3 point at offset 0),
// so a block is cut short where a change is due, exactly as a host's blocks
// vary around automation; or as an event at its frame inside the block
// (CLAP), so blocks keep their length and the plug-in splits them itself.
#pragma once

#include "tools/hostcore/control_change.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace sorvel::hostcore {

enum class ChangeTiming { kAtBlockStart, kInsideBlock };

class ChangeSchedule {
public:
    // Changes at equal frames keep their given order, so a later one wins.
    ChangeSchedule(std::vector<ParameterChange> changes, ChangeTiming timing)
        : changes_(std::move(changes)), timing_(timing) {
        std::stable_sort(
            changes_.begin(), changes_.end(),
            [](const ParameterChange& a, const ParameterChange& b) { return a.frame < b.frame; });
    }

    // Hands `apply(change, offsetInBlock)` every change the block starting at
    // `start` takes, and returns where that block ends: at most `longest`
    // frames on and never past `frames`. Changes at or past `frames` never
    // apply. Blocks must be asked for in order.
    template <typename Apply>
    int64_t nextBlock(int64_t start, int64_t longest, int64_t frames, Apply&& apply) {
        int64_t end = std::min(start + longest, frames);
        if (timing_ == ChangeTiming::kAtBlockStart) {
            for (; next_ < changes_.size() && changes_[next_].frame <= start; ++next_)
                apply(changes_[next_], int64_t(0));
            if (next_ < changes_.size())
                end = std::min(end, changes_[next_].frame);
            return end;
        }
        for (; next_ < changes_.size() && changes_[next_].frame < end; ++next_)
            apply(changes_[next_], std::max<int64_t>(changes_[next_].frame - start, 0));
        return end;
    }

private:
    std::vector<ParameterChange> changes_;
    ChangeTiming timing_;
    size_t next_ = 0;
};

} // namespace sorvel::hostcore
