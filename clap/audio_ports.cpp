// clap.audio-ports: one stereo input and one stereo output, the main pair,
// processed in place if the host likes, in 32 or 64 bits.
#include "clap/plugin_record.h"
#include "plugin_core/host_text.h"

namespace sorvel::clap {
namespace {

constexpr clapabi::Id kPortId = 0;

// Main thread.
uint32_t count(const clapabi::Plugin*, bool) {
    return 1;
}

// Main thread.
bool get(const clapabi::Plugin*, uint32_t index, bool isInput, clapabi::AudioPortInfo* info) {
    if (index != 0)
        return false;
    info->id = kPortId;
    plugin_core::copyText(info->name, isInput ? "Stereo In" : "Stereo Out");
    info->flags = clapabi::kAudioPortIsMain | clapabi::kAudioPortSupports64Bits;
    info->channelCount = 2;
    info->portType = clapabi::kPortStereo;
    info->inPlacePair = kPortId;
    return true;
}

} // namespace

const clapabi::PluginAudioPorts kAudioPortsExtension = {count, get};

} // namespace sorvel::clap
