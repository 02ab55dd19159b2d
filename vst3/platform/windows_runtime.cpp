// Windows: the plug-in links no C or C++ run-time; it shares the VST
// plug-in's freestanding one (DllMain, the heap, the Windows C run-time's
// rand, memcpy and friends).
#include "vst/kit/storage.h"
#include "vst/platform/random_draw.h"
#include "vst3/platform/runtime.h"

namespace sorvel::vst3 {

void* allocateInstanceStorage(std::size_t size) noexcept {
    return vst::allocateStorage(size);
}

void releaseInstanceStorage(void* storage) noexcept {
    vst::releaseStorage(storage);
}

RandomDraw platformRandomDraw() noexcept {
    return vst::platformRandomDraw();
}

} // namespace sorvel::vst3
