// The plug-in library's one export, lv2_descriptor, and the C entry points
// the descriptor hands to hosts.
#include "lv2/sorvel_lv2.h"
#include "product/identity.h"

#include <cstring>
#include <new>

namespace sorvel::lv2 {
namespace {

SorvelLv2* instanceOf(LV2_Handle handle) {
    return static_cast<SorvelLv2*>(handle);
}

// The data of the host's feature `uri`, or null when it offers none.
const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, uri) == 0)
            return (*features)->data;
    }
    return nullptr;
}

// Instantiation thread.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    return new (std::nothrow)
        SorvelLv2(rate, static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map)),
                  static_cast<const SorvelLv2InlineDisplay*>(
                      findFeature(features, SORVEL_LV2_INLINEDISPLAY__queue_draw)));
}

// Instantiation thread.
void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    instanceOf(handle)->connectPort(port, data);
}

// Audio thread.
void activate(LV2_Handle handle) {
    instanceOf(handle)->activate();
}

// Audio thread.
void run(LV2_Handle handle, uint32_t frames) {
    instanceOf(handle)->run(frames);
}

// Audio thread.
void deactivate(LV2_Handle) {}

// Instantiation thread.
void cleanup(LV2_Handle handle) {
    delete instanceOf(handle);
}

// Instantiation thread.
LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*) {
    return instanceOf(handle)->save(store, state);
}

// Instantiation thread.
LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
    return instanceOf(handle)->restore(retrieve, state);
}

const LV2_State_Interface kStateInterface = {save, restore};

// The host's drawing thread (Ardour's GUI thread), never the audio thread.
SorvelLv2InlineDisplayImageSurface* renderInlineDisplay(LV2_Handle handle, uint32_t maxWidth,
                                                        uint32_t maxHeight) {
    return instanceOf(handle)->renderInlineDisplay(maxWidth, maxHeight);
}

const SorvelLv2InlineDisplayInterface kInlineDisplayInterface = {renderInlineDisplay};

// Any thread.
const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
        return &kStateInterface;
    if (std::strcmp(uri, SORVEL_LV2_INLINEDISPLAY__interface) == 0)
        return &kInlineDisplayInterface;
    return nullptr;
}

const LV2_Descriptor kDescriptor = {product::kLv2Uri, instantiate, connectPort,  activate, run,
                                    deactivate,       cleanup,     extensionData};

} // namespace
} // namespace sorvel::lv2

// Any thread; the library holds one plug-in.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(uint32_t index) {
    return index == 0 ? &sorvel::lv2::kDescriptor : nullptr;
}
