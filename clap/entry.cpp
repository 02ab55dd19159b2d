// The library's one export, clap_entry, and the plug-in factory behind it.
#include "clap/plugin_record.h"
#include "clap/sorvel_clap.h"
#include "platform/storage.h"
#include "product/text.h"

#include <new>

namespace sorvel::clap {
namespace {

// Any thread.
uint32_t pluginCount(const clapabi::PluginFactory*) {
    return 1;
}

// Any thread.
const clapabi::PluginDescriptor* descriptorAt(const clapabi::PluginFactory*, uint32_t index) {
    return index == 0 ? &pluginDescriptor() : nullptr;
}

// Main thread. A host of another major version, or a request for another
// id, gets no instance.
const clapabi::Plugin* createPlugin(const clapabi::PluginFactory*, const clapabi::Host* host,
                                    const char* pluginId) {
    if (host == nullptr || pluginId == nullptr ||
        !clapabi::versionIsCompatible(host->clapVersion) ||
        !product::sameText(pluginId, pluginDescriptor().id))
        return nullptr;
    void* storage = platform::allocateStorage(sizeof(SorvelClap));
    if (storage == nullptr)
        return nullptr;
    return (new (storage) SorvelClap(host))->record();
}

const clapabi::PluginFactory kFactory = {pluginCount, descriptorAt, createPlugin};

// Main thread; nothing to set up or tear down.
bool init(const char*) {
    return true;
}
void deinit() {}

// Any thread.
const void* getFactory(const char* factoryId) {
    return product::sameText(factoryId, clapabi::kPluginFactoryId) ? &kFactory : nullptr;
}

} // namespace
} // namespace sorvel::clap

#if defined(_WIN32)
#define SORVEL_CLAP_EXPORT __declspec(dllexport)
#else
#define SORVEL_CLAP_EXPORT __attribute__((visibility("default")))
#endif

// Read by hosts after loading the library; init is called before anything else.
extern "C" SORVEL_CLAP_EXPORT const clapabi::PluginEntry clap_entry = {
    clapabi::kVersion, sorvel::clap::init, sorvel::clap::deinit, sorvel::clap::getFactory};
