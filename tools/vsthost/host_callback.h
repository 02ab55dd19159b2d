// The callback every plug-in instance gets from this host.
#pragma once

#include "vst/kit/aeffect.h"

// A 32-bit Windows plug-in calls back with only 4-byte stack alignment, while
// i386 Linux code assumes 16; the callback realigns before it spills SSE values.
#if defined(__i386__)
#define SORVEL_CALLED_BY_PLUGIN __attribute__((force_align_arg_pointer))
#else
#define SORVEL_CALLED_BY_PLUGIN
#endif

namespace sorvel::vsthost {

inline constexpr float kDefaultSampleRate = 44100.0f;
inline constexpr int32_t kDefaultBlockSize = 1024;

// What the callback reports about the host to one instance. A session points
// AEffect::user (the host's own field) at it once the entry has returned.
struct HostContext {
    float sampleRate = kDefaultSampleRate;
    int32_t blockSize = kDefaultBlockSize;
};

// Any thread the plug-in calls from: reads the context only and keeps no state.
SORVEL_CALLED_BY_PLUGIN VstIntPtr SORVEL_VST_CALLBACK hostCallback(AEffect* effect, VstInt32 opcode,
                                                                   VstInt32 index, VstIntPtr value,
                                                                   void* ptr, float opt);

} // namespace sorvel::vsthost
