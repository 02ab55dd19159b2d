// The AudioComponent plug-in interface over a component's dispatcher: the
// factory gives each instance an interface whose methods pack their
// arguments into a call record and hand it to ComponentEntryPoint<Class>, so
// both ways of opening a unit run the same code. A product exports
//   extern "C" AudioComponentPlugInInterface* XFactory(const AudioComponentDescription* d)
//   { return AUPlugInFactory<X>::Factory(d); }
#pragma once

#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/ComponentBase.h"
#include "au/kit/ComponentCallWords.h"

#include <new>

template <class Class> class AUPlugInFactory {
public:
    // Any thread the host opens units on.
    static AudioComponentPlugInInterface* Factory(const AudioComponentDescription*) {
        auto* instance =
            new (std::nothrow) Instance{{&Open, &Close, &Lookup, nullptr}, nullptr, nullptr};
        return instance != nullptr ? &instance->interface : nullptr;
    }

private:
    struct Instance {
        AudioComponentPlugInInterface interface; // first: the host's `self` points here
        AudioComponentInstance component;
        Class* object;
    };

    // `interface` is the first member of a standard-layout record.
    static Instance& instanceOf(void* self) { return *reinterpret_cast<Instance*>(self); }

    static OSStatus Open(void* self, AudioComponentInstance component) {
        Instance& instance = instanceOf(self);
        instance.component = component;
        return ComponentEntryPoint<Class>::Open(component, instance.object);
    }

    static OSStatus Close(void* self) {
        Instance* instance = &instanceOf(self);
        OSStatus status = noErr;
        if (instance->object != nullptr) {
            ComponentParameters params =
                componentcall::makeRecord(kComponentCloseSelect, instance->component);
            status = ComponentEntryPoint<Class>::Dispatch(&params, instance->object);
        }
        delete instance;
        return status;
    }

    template <SInt16 Selector, typename... Args> static OSStatus Method(void* self, Args... args) {
        ComponentParameters params = componentcall::makeRecord(Selector, args...);
        return ComponentEntryPoint<Class>::Dispatch(&params, instanceOf(self).object);
    }

    template <SInt16 Selector, typename... Args> static AudioComponentMethod method() {
        // Through void (*)(): a cast between function types that says so.
        using Plain = void (*)();
        return reinterpret_cast<AudioComponentMethod>(
            reinterpret_cast<Plain>(&Method<Selector, Args...>));
    }

    // The signatures are those of the host-side calls (AudioUnitGetProperty...)
    // without their first argument.
    static AudioComponentMethod Lookup(SInt16 selector) {
        switch (selector) {
        case kAudioUnitInitializeSelect:
            return method<kAudioUnitInitializeSelect>();
        case kAudioUnitUninitializeSelect:
            return method<kAudioUnitUninitializeSelect>();
        case kAudioUnitGetPropertyInfoSelect:
            return method<kAudioUnitGetPropertyInfoSelect, AudioUnitPropertyID, AudioUnitScope,
                          AudioUnitElement, UInt32*, Boolean*>();
        case kAudioUnitGetPropertySelect:
            return method<kAudioUnitGetPropertySelect, AudioUnitPropertyID, AudioUnitScope,
                          AudioUnitElement, void*, UInt32*>();
        case kAudioUnitSetPropertySelect:
            return method<kAudioUnitSetPropertySelect, AudioUnitPropertyID, AudioUnitScope,
                          AudioUnitElement, const void*, UInt32>();
        case kAudioUnitGetParameterSelect:
            return method<kAudioUnitGetParameterSelect, AudioUnitParameterID, AudioUnitScope,
                          AudioUnitElement, AudioUnitParameterValue*>();
        case kAudioUnitSetParameterSelect:
            return method<kAudioUnitSetParameterSelect, AudioUnitParameterID, AudioUnitScope,
                          AudioUnitElement, AudioUnitParameterValue, UInt32>();
        case kAudioUnitScheduleParametersSelect:
            return method<kAudioUnitScheduleParametersSelect, const AudioUnitParameterEvent*,
                          UInt32>();
        case kAudioUnitResetSelect:
            return method<kAudioUnitResetSelect, AudioUnitScope, AudioUnitElement>();
        case kAudioUnitRenderSelect:
            return method<kAudioUnitRenderSelect, AudioUnitRenderActionFlags*,
                          const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*>();
        default:
            return nullptr;
        }
    }
};
