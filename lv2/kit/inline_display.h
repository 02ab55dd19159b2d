// Ardour's inline-display extension for LV2, declared from its published
// description (the makers of Ardour and Mixbus publish it; lv2-dev does not
// carry it): the host calls the plug-in's render function outside the audio
// thread and shows the returned ARGB32 picture in the mixer strip; the
// plug-in asks for a new picture through the host's queue_draw.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>

#define SORVEL_LV2_INLINEDISPLAY_URI "http://harrisonconsoles.com/lv2/inlinedisplay"
#define SORVEL_LV2_INLINEDISPLAY__interface SORVEL_LV2_INLINEDISPLAY_URI "#interface"
#define SORVEL_LV2_INLINEDISPLAY__queue_draw SORVEL_LV2_INLINEDISPLAY_URI "#queue_draw"

extern "C" {

// Pixels as cairo's ARGB32: one native-endian 32-bit word per pixel, alpha in
// the top byte, colours premultiplied; rows `stride` bytes apart.
struct SorvelLv2InlineDisplayImageSurface {
    unsigned char* data;
    int width;
    int height;
    int stride;
};

// The plug-in's extension data: a picture at most `maxWidth` by `maxHeight`
// pixels, owned by the plug-in until the next call or cleanup; null for none.
struct SorvelLv2InlineDisplayInterface {
    SorvelLv2InlineDisplayImageSurface* (*render)(LV2_Handle instance, uint32_t maxWidth,
                                                  uint32_t maxHeight);
};

// The host's feature: queue_draw(handle) asks for render to be called soon.
// Safe to call from run().
struct SorvelLv2InlineDisplay {
    void* handle;
    void (*queue_draw)(void* handle);
};

} // extern "C"
