// A block's parameter changes in frame order: the block is cut at every
// frame where a queue has a point, so each change takes effect at its own
// frame, as the CLAP plug-in does with its events. Audio thread; nothing is
// allocated.
#pragma once

#include "vst3/interface/processor.h"

namespace sorvel::vst3 {

using namespace vst3abi;

// Queues followed point by point. Hosts send one queue per parameter (eight);
// the points of any queue beyond these take effect at the block's start.
inline constexpr int32 kScheduledQueues = 32;

// Calls apply(id, value) for every point and render(first, count) for the
// frames between them, in frame order: the points of a frame (queue order)
// before that frame is rendered, points before frame 0 at the start, points
// at or after `frames` once every frame is rendered. Points of a queue are
// taken in the order the host lists them; an offset smaller than the one
// before counts as that one.
template <typename Apply, typename Render>
void runBlockWithChanges(IParameterChanges* changes, int32 frames, Apply apply,
                         Render render) noexcept {
    IParamValueQueue* queues[kScheduledQueues] = {};
    int32 nextPoint[kScheduledQueues] = {};
    int32 followed = 0;
    const int32 queueCount = changes == nullptr ? 0 : changes->getParameterCount();
    for (int32 i = 0; i < queueCount; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr)
            continue;
        if (followed < kScheduledQueues) {
            queues[followed++] = queue;
            continue;
        }
        int32 offset = 0;
        ParamValue value = 0.0;
        const int32 points = queue->getPointCount();
        if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk)
            apply(queue->getParameterId(), value);
    }
    int32 position = 0;
    for (;;) {
        // Every point due at `position`, and where the next one falls.
        int32 nextChange = frames;
        for (int32 q = 0; q < followed; ++q) {
            const int32 points = queues[q]->getPointCount();
            while (nextPoint[q] < points) {
                int32 offset = 0;
                ParamValue value = 0.0;
                if (queues[q]->getPoint(nextPoint[q], offset, value) != kResultOk) {
                    ++nextPoint[q];
                    continue;
                }
                if (offset > position && position < frames) {
                    nextChange = offset < nextChange ? offset : nextChange;
                    break;
                }
                apply(queues[q]->getParameterId(), value);
                ++nextPoint[q];
            }
        }
        if (position >= frames)
            return;
        render(position, nextChange - position);
        position = nextChange;
    }
}

} // namespace sorvel::vst3
