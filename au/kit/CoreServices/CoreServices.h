// Stand-in for the Component Manager part of CoreServices: component
// registration, instances with their storage, and the call record that
// carries every request to a component's entry routine.
#pragma once

#include "au/kit/MacTypes.h"

typedef struct ComponentRecord* Component;
typedef struct ComponentInstanceRecord* ComponentInstance;

// Component Manager selectors; the Audio Unit selectors are positive.
enum : SInt16 {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4,
};

inline constexpr int kComponentParameterCapacity = 8;

// The call record. As with the Component Manager, the words hold the call's
// arguments in reverse order: the last argument is params[0]. For open,
// params[0] is the new instance. The stand-in gives the record a fixed
// capacity instead of the real variable-length array.
struct ComponentParameters {
    UInt8 flags;
    UInt8 paramSize; // bytes of parameter words in use
    SInt16 what;     // selector
    long params[kComponentParameterCapacity];
};

typedef OSStatus (*ComponentRoutine)(ComponentParameters* params, void* storage);

struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

// Registration normally comes from the bundle description; hosts and tests on
// this stand-in register the entry routine directly.
Component RegisterComponent(const ComponentDescription* description, ComponentRoutine entry);
void UnregisterComponent(Component component);

// Sends open to the entry; on success *instance is the new instance, else null.
OSStatus OpenAComponent(Component component, ComponentInstance* instance);
// Sends close to the entry and releases the instance record.
OSStatus CloseComponent(ComponentInstance instance);

void SetComponentInstanceStorage(ComponentInstance instance, Handle storage);
Handle GetComponentInstanceStorage(ComponentInstance instance);
OSStatus GetComponentInfo(Component component, ComponentDescription* description);
Component GetComponentOfInstance(ComponentInstance instance);

// Passes a call record to the instance's entry routine with its storage.
OSStatus CallComponentDispatch(ComponentInstance instance, ComponentParameters* params);

// 1 when the component handles `selector`, 0 when not.
OSStatus CallComponentCanDo(ComponentInstance instance, SInt16 selector);
OSStatus CallComponentVersion(ComponentInstance instance);
