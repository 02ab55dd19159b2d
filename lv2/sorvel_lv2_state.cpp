// The saved state: the product's 32-byte control chunk as one atom:Chunk
// property. Hosts also keep the port values, but some store them as rounded
// decimal text; the chunk brings every control back bit for bit.
#include "lv2/sorvel_lv2.h"

namespace sorvel::lv2 {

LV2_State_Status SorvelLv2::save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept {
    if (controlsKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    unsigned char chunk[plugin_core::kStateChunkBytes];
    core.controls().saveState(chunk);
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
    if (size != size_t(plugin_core::kStateChunkBytes))
        return LV2_STATE_ERR_UNKNOWN;
    unsigned char chunk[plugin_core::kStateChunkBytes];
    __builtin_memcpy(chunk, data, sizeof chunk);
    // The ports' last seen values stay: a port the host leaves as it was
    // keeps the restored control, one the host writes afterwards takes over.
    return core.controls().restoreState(chunk) ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

} // namespace sorvel::lv2
