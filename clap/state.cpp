// clap.state: the plug-in core's 32-byte control chunk
// (plugin_core/state_chunk.h). A stream of any other length is refused and
// changes nothing.
#include "clap/plugin_record.h"
#include "clap/sorvel_clap.h"
#include "plugin_core/state_stream.h"

namespace sorvel::clap {

bool SorvelClap::saveState(const clapabi::OutputStream& stream) const noexcept {
    unsigned char chunk[plugin_core::kStateChunkBytes];
    core.controls().saveState(chunk);
    // A stream that reports taking more than it was offered took all of it.
    return plugin_core::writeStateChunk(
        [&stream](unsigned char* bytes, int64_t count) {
            const int64_t moved = stream.write(&stream, bytes, uint64_t(count));
            return moved > count ? count : moved;
        },
        chunk);
}

bool SorvelClap::loadState(const clapabi::InputStream& stream) noexcept {
    unsigned char chunk[plugin_core::kStateChunkBytes];
    const bool loaded = plugin_core::readStateChunk(
                            [&stream](unsigned char* bytes, int64_t count) {
                                return stream.read(&stream, bytes, uint64_t(count));
                            },
                            chunk) &&
                        core.controls().restoreState(chunk);
    // Without this the host's sliders keep showing the values from before.
    if (loaded && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(host, clapabi::kParamRescanValues);
    return loaded;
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
