// Windows hosts call InitDll after loading the module and ExitDll before
// unloading it; there is nothing to set up or tear down.
#include "vst3/platform/export.h"

// Main thread.
extern "C" SORVEL_VST3_EXPORT bool InitDll() {
    return true;
}

// Main thread.
extern "C" SORVEL_VST3_EXPORT bool ExitDll() {
    return true;
}
