// The Component Manager stand-in: keeps registrations and instance storage.
#include "au/kit/CoreServices/CoreServices.h"

#include "au/kit/AudioUnit/AudioComponent.h"

// A registration has either an entry routine or an AudioComponent factory.
struct ComponentRecord {
    ComponentDescription description;
    ComponentRoutine entry;
    AudioComponentFactoryFunction factory;
};

struct ComponentInstanceRecord {
    Component component;
    Handle storage;
    AudioComponentPlugInInterface* plugIn; // instances made through the factory
};

Component RegisterComponent(const ComponentDescription* description, ComponentRoutine entry) {
    return new ComponentRecord{*description, entry, nullptr};
}

void UnregisterComponent(Component component) {
    delete component;
}

OSStatus OpenAComponent(Component component, ComponentInstance* instance) {
    *instance = nullptr;
    auto* record = new ComponentInstanceRecord{component, nullptr, nullptr};
    ComponentParameters params{};
    params.what = kComponentOpenSelect;
    params.paramSize = sizeof(long);
    params.params[0] = reinterpret_cast<long>(record);
    const OSStatus status = component->entry(&params, nullptr);
    if (status != noErr) {
        delete record;
        return status;
    }
    *instance = record;
    return noErr;
}

OSStatus CloseComponent(ComponentInstance instance) {
    ComponentParameters params{};
    params.what = kComponentCloseSelect;
    params.paramSize = sizeof(long);
    params.params[0] = reinterpret_cast<long>(instance);
    const OSStatus status = CallComponentDispatch(instance, &params);
    delete instance;
    return status;
}

void SetComponentInstanceStorage(ComponentInstance instance, Handle storage) {
    instance->storage = storage;
}

Handle GetComponentInstanceStorage(ComponentInstance instance) {
    return instance->storage;
}

OSStatus GetComponentInfo(Component component, ComponentDescription* description) {
    *description = component->description;
    return noErr;
}

Component GetComponentOfInstance(ComponentInstance instance) {
    return instance->component;
}

OSStatus CallComponentDispatch(ComponentInstance instance, ComponentParameters* params) {
    return instance->component->entry(params, instance->storage);
}

OSStatus CallComponentCanDo(ComponentInstance instance, SInt16 selector) {
    ComponentParameters params{};
    params.what = kComponentCanDoSelect;
    params.paramSize = sizeof(long);
    params.params[0] = selector;
    return CallComponentDispatch(instance, &params);
}

OSStatus CallComponentVersion(ComponentInstance instance) {
    ComponentParameters params{};
    params.what = kComponentVersionSelect;
    return CallComponentDispatch(instance, &params);
}

AudioComponent AudioComponentRegister(const AudioComponentDescription* inDesc, CFStringRef, UInt32,
                                      AudioComponentFactoryFunction inFactory) {
    const ComponentDescription description{inDesc->componentType, inDesc->componentSubType,
                                           inDesc->componentManufacturer, inDesc->componentFlags,
                                           inDesc->componentFlagsMask};
    return new ComponentRecord{description, nullptr, inFactory};
}

OSStatus AudioComponentInstanceNew(AudioComponent inComponent,
                                   AudioComponentInstance* outInstance) {
    *outInstance = nullptr;
    if (inComponent == nullptr || inComponent->factory == nullptr)
        return badComponentSelector;
    const ComponentDescription& d = inComponent->description;
    const AudioComponentDescription description{d.componentType, d.componentSubType,
                                                d.componentManufacturer, d.componentFlags,
                                                d.componentFlagsMask};
    AudioComponentPlugInInterface* plugIn = inComponent->factory(&description);
    if (plugIn == nullptr)
        return memFullErr;
    auto* record = new ComponentInstanceRecord{inComponent, nullptr, plugIn};
    const OSStatus status = plugIn->Open(plugIn, record);
    if (status != noErr) {
        plugIn->Close(plugIn);
        delete record;
        return status;
    }
    *outInstance = record;
    return noErr;
}

OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance) {
    if (inInstance == nullptr)
        return badComponentInstance;
    if (inInstance->plugIn == nullptr)
        return CloseComponent(inInstance);
    const OSStatus status = inInstance->plugIn->Close(inInstance->plugIn);
    delete inInstance;
    return status;
}

AudioComponentPlugInInterface* AudioComponentInstancePlugIn(AudioComponentInstance instance) {
    return instance->plugIn;
}
