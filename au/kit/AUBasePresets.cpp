// Factory presets and the present preset. The unit lists and applies its
// presets; the kit keeps which one is present for the property and the state.
#include "au/kit/AUBase.h"

OSStatus AUBase::GetPresets(CFArrayRef*) const {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::NewFactoryPresetSet(const AUPreset&) {
    return kAudioUnitErr_InvalidProperty;
}

AUPreset AUBase::CopyPresentPreset() const {
    std::lock_guard<std::mutex> lock(mPresentPresetLock);
    CFRetain(mPresentPreset.presetName);
    return mPresentPreset;
}

void AUBase::SetAFactoryPresetAsCurrent(const AUPreset& preset) {
    CFRetain(preset.presetName);
    CFStringRef previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(mPresentPresetLock);
        previous = mPresentPreset.presetName;
        mPresentPreset = preset;
    }
    CFRelease(previous);
}
