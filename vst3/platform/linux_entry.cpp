// Linux hosts call ModuleEntry after loading the module and ModuleExit
// before unloading it; there is nothing to set up or tear down.
#include "vst3/platform/export.h"

// Main thread.
extern "C" SORVEL_VST3_EXPORT bool ModuleEntry(void*) {
    return true;
}

// Main thread.
extern "C" SORVEL_VST3_EXPORT bool ModuleExit() {
    return true;
}
