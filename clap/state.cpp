// clap.state: the product's 32-byte control chunk, the same bytes the VST 2.4
// plug-in saves. A stream of any other length is refused and changes nothing.
#include "clap/plugin_record.h"
#include "clap/sorvel_clap.h"
#include "plugin_shared/state_chunk.h"

namespace sorvel::clap {

bool SorvelClap::saveState(const clapabi::OutputStream& stream) const noexcept {
    unsigned char chunk[plugin_shared::kStateChunkBytes];
    plugin_shared::encodeStateChunk(loadControls(), chunk);
    // Streams may take fewer bytes than offered.
    uint64_t written = 0;
    while (written < sizeof chunk) {
        const int64_t moved = stream.write(&stream, chunk + written, sizeof chunk - written);
        if (moved <= 0)
            return false;
        written += uint64_t(moved);
    }
    return true;
}

bool SorvelClap::loadState(const clapabi::InputStream& stream) noexcept {
    // One byte more than a chunk, to tell a longer stream from an exact one.
    unsigned char bytes[plugin_shared::kStateChunkBytes + 1] = {};
    uint64_t total = 0;
    while (total < sizeof bytes) {
        const int64_t moved = stream.read(&stream, bytes + total, sizeof bytes - total);
        if (moved < 0)
            return false;
        if (moved == 0)
            break;
        total += uint64_t(moved);
    }
    if (total != uint64_t(plugin_shared::kStateChunkBytes))
        return false;
    unsigned char chunk[plugin_shared::kStateChunkBytes] = {};
    for (int i = 0; i < plugin_shared::kStateChunkBytes; ++i)
        chunk[i] = bytes[i];
    ControlSet restored;
    if (!plugin_shared::decodeStateChunk(chunk, restored))
        return false;
    for (int i = 0; i < kNumParameters; ++i)
        controls[i].store(restored.value[i], std::memory_order_relaxed);
    return true;
}

namespace {

// Main thread.
bool save(const clapabi::Plugin* plugin, const clapabi::OutputStream* stream) {
    return SorvelClap::of(plugin).saveState(*stream);
}

// Main thread.
bool load(const clapabi::Plugin* plugin, const clapabi::InputStream* stream) {
    return SorvelClap::of(plugin).loadState(*stream);
}

} // namespace

const clapabi::PluginState kStateExtension = {save, load};

} // namespace sorvel::clap
