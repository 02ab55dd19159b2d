// State of both parts is the product's 32-byte control chunk, the bytes the
// VST 2.4 plug-in saves. A stream of any other length, or a chunk holding a
// value that is not finite, is refused and changes nothing.
#include "plugin_shared/state_chunk.h"
#include "vst3/sorvel_vst3.h"

namespace sorvel::vst3 {

tresult SorvelVst3::writeChunk(IBStream* stream) const noexcept {
    if (stream == nullptr)
        return kInvalidArgument;
    unsigned char chunk[plugin_shared::kStateChunkBytes];
    plugin_shared::encodeStateChunk(loadControls(), chunk);
    // Streams may take fewer bytes than offered.
    int32 written = 0;
    while (written < int32(sizeof chunk)) {
        int32 moved = 0;
        if (stream->write(chunk + written, int32(sizeof chunk) - written, &moved) != kResultOk ||
            moved <= 0 || moved > int32(sizeof chunk) - written)
            return kResultFalse;
        written += moved;
    }
    return kResultOk;
}

tresult SorvelVst3::readChunk(IBStream* stream) noexcept {
    if (stream == nullptr)
        return kInvalidArgument;
    // One byte more than a chunk, to tell a longer stream from an exact one.
    unsigned char bytes[plugin_shared::kStateChunkBytes + 1] = {};
    int32 total = 0;
    while (total < int32(sizeof bytes)) {
        int32 moved = 0;
        const tresult result = stream->read(bytes + total, int32(sizeof bytes) - total, &moved);
        // Some hosts' streams report their end as a failed read of nothing.
        if (moved == 0)
            break;
        if (result != kResultOk || moved < 0 || moved > int32(sizeof bytes) - total)
            return kResultFalse;
        total += moved;
    }
    if (total != plugin_shared::kStateChunkBytes)
        return kResultFalse;
    unsigned char chunk[plugin_shared::kStateChunkBytes] = {};
    for (int i = 0; i < plugin_shared::kStateChunkBytes; ++i)
        chunk[i] = bytes[i];
    ControlSet restored;
    if (!plugin_shared::decodeStateChunk(chunk, restored))
        return kResultFalse;
    for (int i = 0; i < kNumParameters; ++i)
        controls[i].store(restored.value[i], std::memory_order_relaxed);
    return kResultOk;
}

tresult SorvelVst3::setState(IBStream* state) {
    return readChunk(state);
}

tresult SorvelVst3::getState(IBStream* state) {
    return writeChunk(state);
}

// The controller's copy of the component state is the component itself.
tresult SorvelVst3::setComponentState(IBStream* state) {
    return readChunk(state);
}

} // namespace sorvel::vst3
