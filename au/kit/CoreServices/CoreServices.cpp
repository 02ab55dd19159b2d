// The Component Manager stand-in: keeps registrations and instance storage.
#include "au/kit/CoreServices/CoreServices.h"

struct ComponentRecord {
    ComponentDescription description;
    ComponentRoutine entry;
};

// One open instance. storage stays null until SetComponentInstanceStorage is called, and is passed
// to the entry routine with each later call.
struct ComponentInstanceRecord {
    Component component;
    Handle storage;
};

// The description is copied, so the caller's may be temporary. The result is freed by
// UnregisterComponent.
Component RegisterComponent(const ComponentDescription* description, ComponentRoutine entry) {
    return new ComponentRecord{*description, entry};
}

// Close the component's instances first: each keeps this pointer and reads the entry routine
// through it, even for its close call.
void UnregisterComponent(Component component) {
    delete component;
}

OSStatus OpenAComponent(Component component, ComponentInstance* instance) {
    *instance = nullptr;
    // The record must exist before open is sent, because the entry routine receives it in
    // params[0] and can attach its storage to it during that call.
    auto* record = new ComponentInstanceRecord{component, nullptr};
    ComponentParameters params{};
    params.what = kComponentOpenSelect;
    params.paramSize = sizeof(long);
    params.params[0] = reinterpret_cast<long>(record);
    const OSStatus status = component->entry(&params, nullptr);
    if (status != noErr) {
        // After a failed open the record is gone and the caller's instance stays null, so there is
        // nothing to close.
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
    // Deleted only after the entry has returned, as the close call still needs the instance and
    // its storage. It goes whatever the status, so the instance must not be used or closed again
    // after an error.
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
    // The version call has no arguments, so paramSize stays at the zero set by the initialiser.
    params.what = kComponentVersionSelect;
    return CallComponentDispatch(instance, &params);
}
