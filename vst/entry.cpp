// The exported entry of the plug-in library and the creation of instances.
#include "vst/sorvel.h"

#include "vst/kit/entry_attributes.h"

#include <cstddef>

namespace sorvel::vst {

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    void* storage = AudioEffect::operator new(sizeof(Sorvel));
    if (storage == nullptr)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(storage);
    for (std::size_t i = 0; i < sizeof(Sorvel); ++i)
        bytes[i] = 0;
    return new (storage) Sorvel(audioMaster);
}

} // namespace sorvel::vst

#if defined(_WIN32)
#define SORVEL_EXPORT
#else
#define SORVEL_EXPORT __attribute__((visibility("default")))
#endif

// Whatever thread the host loads plug-ins on. A host that gives no callback
// or answers 0 to the version question is not a usable host: no instance.
extern "C" SORVEL_EXPORT SORVEL_PLUGIN_ENTRY AEffect* SORVEL_VST_CALLBACK
VSTPluginMain(audioMasterCallback audioMaster) {
    if (audioMaster == nullptr ||
        audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    AudioEffect* effect = sorvel::vst::createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// Older hosts look the entry up as `main`. Windows gets the second name
// from the module definition file; elsewhere it is an alias symbol. Programs
// that link the entry in (the fuzzer) have a main of their own.
#if !defined(_WIN32) && !defined(SORVEL_VST_NO_MAIN_ALIAS)
extern "C" SORVEL_EXPORT AEffect*
vstPluginMainAlias(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
