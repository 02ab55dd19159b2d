// Stand-in for the AudioComponent interface: how current macOS (and every
// arm64 Mac) finds and opens an Audio Unit v2. The bundle's Info.plist names a
// factory function in its AudioComponents entry; the system calls it with the
// component description and receives the plug-in interface, opens it on a new
// instance and looks up one method per Audio Unit call.
#pragma once

#include "au/kit/CoreFoundation/CoreFoundation.h"
#include "au/kit/CoreServices/CoreServices.h"

// The stand-in's instances are Component Manager records, so hosts reach
// either kind of component through the same AudioUnit handle.
typedef Component AudioComponent;
typedef ComponentInstance AudioComponentInstance;

struct AudioComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

// A method found by selector; callers cast it to the call's own signature,
// whose first argument is the plug-in interface.
typedef OSStatus (*AudioComponentMethod)(void* self, ...);

struct AudioComponentPlugInInterface {
    OSStatus (*Open)(void* self, AudioComponentInstance mInstance);
    OSStatus (*Close)(void* self);                   // also releases the interface
    AudioComponentMethod (*Lookup)(SInt16 selector); // null: not supported
    void* reserved;
};

typedef AudioComponentPlugInInterface* (*AudioComponentFactoryFunction)(
    const AudioComponentDescription* inDesc);

// Registers a factory in this process, as the system does from Info.plist.
AudioComponent AudioComponentRegister(const AudioComponentDescription* inDesc, CFStringRef inName,
                                      UInt32 inVersion, AudioComponentFactoryFunction inFactory);
// Creates the plug-in through the factory and opens it on a new instance.
OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance);
// Closes the plug-in and releases the instance.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance);

// Stand-in only: the plug-in interface behind an instance made by a factory,
// null for a Component Manager instance. The host-side calls use it.
AudioComponentPlugInInterface* AudioComponentInstancePlugIn(AudioComponentInstance instance);
