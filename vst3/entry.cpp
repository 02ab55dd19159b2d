// GetPluginFactory, the export every host looks for first.
#include "vst3/factory.h"
#include "vst3/platform/export.h"

// Main thread, after the module's entry call.
extern "C" SORVEL_VST3_EXPORT vst3abi::IPluginFactory* GetPluginFactory() {
    return sorvel::vst3::pluginFactory();
}
