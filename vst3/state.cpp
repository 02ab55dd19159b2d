// State of both parts is the plug-in core's 32-byte control chunk
// (plugin_core/state_chunk.h). A stream of any other length, or a chunk
// holding a value that is not finite, is refused and changes nothing.
#include "plugin_core/state_stream.h"
#include "vst3/sorvel_vst3.h"

namespace sorvel::vst3 {

tresult SorvelVst3::writeChunk(IBStream* stream) const noexcept {
    if (stream == nullptr)
        return kInvalidArgument;
    unsigned char chunk[plugin_core::kStateChunkBytes];
    core.controls().saveState(chunk);
    const bool written = plugin_core::writeStateChunk(
        [stream](unsigned char* bytes, int64_t count) -> int64_t {
            int32 moved = 0;
            const tresult result = stream->write(bytes, int32(count), &moved);
            return result == kResultOk ? moved : -1;
        },
        chunk);
    return written ? kResultOk : kResultFalse;
}

tresult SorvelVst3::readChunk(IBStream* stream) noexcept {
    if (stream == nullptr)
        return kInvalidArgument;
    unsigned char chunk[plugin_core::kStateChunkBytes];
    const bool read = plugin_core::readStateChunk(
        [stream](unsigned char* bytes, int64_t count) -> int64_t {
            int32 moved = 0;
            const tresult result = stream->read(bytes, int32(count), &moved);
            // Some hosts' streams report their end as a failed read of nothing.
            if (moved == 0)
                return 0;
            return result == kResultOk ? moved : -1;
        },
        chunk);
    return read && core.controls().restoreState(chunk) ? kResultOk : kResultFalse;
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
