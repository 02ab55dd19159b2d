// Answers a plug-in's questions the way a plain offline host would: version
// 2400, the rate and block size it was given, no time info, no MIDI, and 0
// ("don't know") for everything it does not implement.
#include "tools/vsthost/host_callback.h"

#include "product/identity.h"

#include <cstring>

namespace sorvel::vsthost {
namespace {

constexpr auto kHostProduct = product::joinText(product::kName, " ", "vsthost");
constexpr VstIntPtr kAutomationOff = 1;
constexpr VstIntPtr kLanguageEnglish = 1;

const HostContext& contextOf(const AEffect* effect) {
    static const HostContext kBeforeEntryReturns;
    if (effect != nullptr && effect->user != nullptr)
        return *static_cast<const HostContext*>(effect->user);
    return kBeforeEntryReturns;
}

VstIntPtr copyText(void* destination, const char* text) {
    if (destination == nullptr)
        return 0;
    // Stays within 64 bytes, terminator included, whatever size the plug-in assumed.
    std::strncpy(static_cast<char*>(destination), text, kVstMaxVendorStrLen - 1);
    static_cast<char*>(destination)[kVstMaxVendorStrLen - 1] = '\0';
    return 1;
}

} // namespace

SORVEL_CALLED_BY_PLUGIN VstIntPtr SORVEL_VST_CALLBACK hostCallback(AEffect* effect, VstInt32 opcode,
                                                                   VstInt32, VstIntPtr, void* ptr,
                                                                   float) {
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetSampleRate:
        return VstIntPtr(contextOf(effect).sampleRate);
    case audioMasterGetBlockSize:
        return contextOf(effect).blockSize;
    case audioMasterGetVendorString:
        return copyText(ptr, product::kVendor);
    case audioMasterGetProductString:
        return copyText(ptr, kHostProduct.c_str());
    case audioMasterGetVendorVersion:
        return product::kVstVendorVersion;
    case audioMasterGetAutomationState:
        return kAutomationOff;
    case audioMasterGetLanguage:
        return kLanguageEnglish;
    default:
        // Includes audioMasterGetTime: a null VstTimeInfo means no transport.
        return 0;
    }
}

} // namespace sorvel::vsthost
