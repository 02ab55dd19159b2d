// The saved state: the plug-in core's 32-byte chunk (plugin_core/state_chunk.h).
#include "vst/sorvel.h"

#include "platform/storage.h"

namespace sorvel::vst {

namespace {

constexpr VstInt32 kChunkBytes = plugin_core::kStateChunkBytes;

} // namespace

void Sorvel::releaseChunk() noexcept {
    sorvel::platform::releaseStorage(chunk);
    chunk = nullptr;
}

// The host reads the block after the call and never releases it; this
// object releases it at the next call or at close. Without memory for a new
// block the host is told the chunk is empty.
VstInt32 Sorvel::getChunk(void** data, bool) {
    releaseChunk();
    chunk = static_cast<unsigned char*>(sorvel::platform::allocateStorage(kChunkBytes));
    *data = chunk;
    if (chunk == nullptr)
        return 0;
    unsigned char state[kChunkBytes];
    core.controls().saveState(state);
    for (int i = 0; i < kChunkBytes; ++i)
        chunk[i] = state[i];
    return kChunkBytes;
}

// A missing or short chunk is refused and leaves every control as it was:
// reading part of one would mix two states. Longer chunks give their first
// 32 bytes; what the core refuses (a NaN or an infinity) changes nothing.
VstInt32 Sorvel::setChunk(void* data, VstInt32 byteSize, bool) {
    if (data == nullptr || byteSize < kChunkBytes)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned char state[kChunkBytes];
    for (int i = 0; i < kChunkBytes; ++i)
        state[i] = bytes[i];
    core.controls().restoreState(state);
    return 0;
}

} // namespace sorvel::vst
