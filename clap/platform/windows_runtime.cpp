// Windows: the plug-in links no C or C++ run-time (see the VST plug-in's
// freestanding run-time, which this DLL shares: DllMain, the heap, the
// Windows C run-time's rand, memcpy and friends).
#include "clap/platform/runtime.h"
#include "vst/kit/storage.h"
#include "vst/platform/random_draw.h"

namespace sorvel::clap {

void* allocateInstanceStorage(std::size_t size) noexcept {
    return vst::allocateStorage(size);
}

void releaseInstanceStorage(void* storage) noexcept {
    vst::releaseStorage(storage);
}

RandomDraw platformRandomDraw() noexcept {
    return vst::platformRandomDraw();
}

} // namespace sorvel::clap
