// Windows: the CLAP and VST3 plug-ins link no C or C++ run-time; they share
// the VST plug-in's freestanding one (DllMain, the heap, the Windows C
// run-time's rand, memcpy and friends).
#include "plugin_shared/platform/runtime.h"
#include "vst/kit/storage.h"
#include "vst/platform/random_draw.h"

namespace sorvel::plugin_shared {

void* allocateInstanceStorage(std::size_t size) noexcept {
    return vst::allocateStorage(size);
}

void releaseInstanceStorage(void* storage) noexcept {
    vst::releaseStorage(storage);
}

RandomDraw platformRandomDraw() noexcept {
    return vst::platformRandomDraw();
}

} // namespace sorvel::plugin_shared
