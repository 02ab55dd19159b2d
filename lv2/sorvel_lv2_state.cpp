// The saved state: the product's 32-byte control chunk as one atom:Chunk
// property. Hosts also keep the port values, but some store them as rounded
// decimal text; the chunk brings every control back bit for bit.
#include "lv2/sorvel_lv2.h"
#include "plugin_shared/state_chunk.h"

namespace sorvel::lv2 {

LV2_State_Status SorvelLv2::save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept {
    if (controlsKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    ControlSet current;
    for (int i = 0; i < kNumParameters; ++i)
        current.value[i] = controls[i].load(std::memory_order_relaxed);
    unsigned char chunk[plugin_shared::kStateChunkBytes];
    plugin_shared::encodeStateChunk(current, chunk);
    return store(handle, controlsKey, chunk, sizeof chunk, chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// Anything but exactly one chunk of 32 bytes is refused and changes nothing.
LV2_State_Status SorvelLv2::restore(LV2_State_Retrieve_Function retrieve,
                                    LV2_State_Handle handle) noexcept {
    if (controlsKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* data = retrieve(handle, controlsKey, &size, &type, &flags);
    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != chunkType)
        return LV2_STATE_ERR_BAD_TYPE;
    if (size != size_t(plugin_shared::kStateChunkBytes))
        return LV2_STATE_ERR_UNKNOWN;
    unsigned char chunk[plugin_shared::kStateChunkBytes];
    __builtin_memcpy(chunk, data, sizeof chunk);
    ControlSet restored;
    if (!plugin_shared::decodeStateChunk(chunk, restored))
        return LV2_STATE_ERR_UNKNOWN;
    // The ports' last seen values stay: a port the host leaves as it was
    // keeps the restored control, one the host writes afterwards takes over.
    for (int i = 0; i < kNumParameters; ++i)
        controls[i].store(restored.value[i], std::memory_order_relaxed);
    return LV2_STATE_SUCCESS;
}

} // namespace sorvel::lv2
