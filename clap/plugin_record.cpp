/*
 * Bridges the C function table that a host calls to the C++ object behind it. pluginRecord builds
 * the table around an instance, and most entries look that instance up again with SorvelClap::of
 * and forward the call. Entries with nothing to do for this plug-in stay as empty functions,
 * because the host calls through each pointer. destroy ends the instance's life, so it must be the
 * last call on a record.
 */
#include "clap/plugin_record.h"

#include "clap/sorvel_clap.h"
#include "platform/storage.h"
#include "product/identity.h"

namespace sorvel::clap {
namespace {

// Filled by position in the field order of PluginDescriptor; two swapped strings would still
// compile.
const clapabi::PluginDescriptor kDescriptor = {clapabi::kVersion,
                                               product::kClapId,
                                               product::kName,
                                               product::kVendor,
                                               "",
                                               "",
                                               "",
                                               product::kVersionText,
                                               product::kDescription,
                                               product::kClapFeatures};

// Main thread.
bool init(const clapabi::Plugin* plugin) {
    return SorvelClap::of(plugin).init();
}

// Main thread.
void destroy(const clapabi::Plugin* plugin) {
    SorvelClap& instance = SorvelClap::of(plugin);
    // The factory built the object with placement new in platform storage, so it is destroyed
    // explicitly and the storage released separately, in that order; a plain delete would not
    // match.
    instance.~SorvelClap();
    platform::releaseStorage(&instance);
}

// Main thread.
bool activate(const clapabi::Plugin* plugin, double sampleRate, uint32_t, uint32_t) {
    // Only the sample rate is passed on; the host's frame limits are dropped.
    return SorvelClap::of(plugin).activate(sampleRate);
}

// Main thread.
void deactivate(const clapabi::Plugin*) {}

// Audio thread.
bool startProcessing(const clapabi::Plugin*) {
    return true;
}

// Audio thread.
void stopProcessing(const clapabi::Plugin*) {}

// Audio thread.
void reset(const clapabi::Plugin* plugin) {
    SorvelClap::of(plugin).reset();
}

// Audio thread.
clapabi::ProcessStatus process(const clapabi::Plugin* plugin, const clapabi::Process* process) {
    return SorvelClap::of(plugin).process(*process);
}

// Any thread.
const void* getExtension(const clapabi::Plugin*, const char* id) {
    // Ids are compared as text, since the host passes its own copy of the string.
    if (product::sameText(id, clapabi::kExtParams))
        return &kParamsExtension;
    if (product::sameText(id, clapabi::kExtState))
        return &kStateExtension;
    if (product::sameText(id, clapabi::kExtAudioPorts))
        return &kAudioPortsExtension;
    return nullptr;
}

// Main thread; this plug-in never asks for a callback.
void onMainThread(const clapabi::Plugin*) {}

} // namespace

const clapabi::PluginDescriptor& pluginDescriptor() noexcept {
    return kDescriptor;
}

clapabi::Plugin pluginRecord(SorvelClap* instance) noexcept {
    // Also by position: destroy, deactivate, stopProcessing, reset and onMainThread share one
    // signature, so the compiler would not notice a swap. The instance pointer is only stored
    // here, not followed.
    return {&kDescriptor,    instance,       init,  destroy, activate,     deactivate,
            startProcessing, stopProcessing, reset, process, getExtension, onMainThread};
}

} // namespace sorvel::clap
