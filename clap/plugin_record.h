// The C side of one instance: the descriptor every instance shares, the
// plug-in record whose function pointers lead into SorvelClap, and the
// extension tables.
#pragma once

#include "clap/abi/extensions.h"

namespace sorvel::clap {

class SorvelClap;

const clapabi::PluginDescriptor& pluginDescriptor() noexcept;
clapabi::Plugin pluginRecord(SorvelClap* instance) noexcept;

extern const clapabi::PluginParams kParamsExtension;
extern const clapabi::PluginState kStateExtension;
extern const clapabi::PluginAudioPorts kAudioPortsExtension;

} // namespace sorvel::clap
