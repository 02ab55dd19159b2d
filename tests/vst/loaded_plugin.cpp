/*
 * Opens the plug-in module on first use and creates instances through its exported entry. Every
 * instance gets the same host callback, so the requests of all of them land in one process-wide
 * list, in order of arrival. A module or instance that cannot be had aborts the whole run, since
 * later tests would only call through null pointers.
 */
#include "tests/vst/loaded_plugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace sorvel::vst::test {

HostRecorder& hostRecorder() {
    static HostRecorder recorder;
    return recorder;
}

VstIntPtr recordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                        float) {
    HostRecorder& recorder = hostRecorder();
    recorder.calls.push_back({effect, opcode, index, value});
    return opcode == audioMasterVersion ? recorder.versionAnswer : 0;
}

namespace {

void* pluginModule() {
    // The initialiser runs once and the handle is never closed, so addresses obtained from the
    // module stay valid until the process ends.
    static void* module = [] {
        void* handle = dlopen(SORVEL_VST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            ADD_FAILURE() << "cannot load " << SORVEL_VST_PLUGIN_PATH << ": " << dlerror();
            std::abort();
        }
        return handle;
    }();
    return module;
}

} // namespace

void* pluginSymbol(const char* name) {
    return dlsym(pluginModule(), name);
}

VstPluginMainProc pluginEntry() {
    auto entry = reinterpret_cast<VstPluginMainProc>(pluginSymbol("VSTPluginMain"));
    if (entry == nullptr)
        std::abort();
    return entry;
}

Instance::Instance() : effect_(pluginEntry()(recordingHost)) {
    if (effect_ == nullptr)
        std::abort();
}

Instance::~Instance() {
    // close() sets the pointer to null, which keeps an instance from being closed twice.
    if (effect_ != nullptr)
        close();
}

VstIntPtr Instance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) const {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Instance::text(VstInt32 opcode, VstInt32 index) const {
    char buffer[256];
    // Zeroed first, so a request that writes nothing gives an empty string.
    std::memset(buffer, 0, sizeof buffer);
    dispatch(opcode, index, 0, buffer);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::vector<unsigned char> Instance::chunk() const {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    // Copied out, so the result does not depend on how long the plug-in keeps its own buffer.
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

VstIntPtr Instance::setChunk(const void* data, VstIntPtr byteCount) const {
    return dispatch(effSetChunk, 0, byteCount, const_cast<void*>(data));
}

VstIntPtr Instance::close() {
    const VstIntPtr answer = dispatch(effClose);
    effect_ = nullptr;
    return answer;
}

} // namespace sorvel::vst::test
