// The factory the module's GetPluginFactory export hands out.
#pragma once

#include "vst3/interface/factory.h"

namespace sorvel::vst3 {

// Any thread; the same object for the life of the module.
vst3abi::IPluginFactory* pluginFactory() noexcept;

} // namespace sorvel::vst3
