// The engine's plain C interface for WebAssembly: no emscripten JavaScript
// glue, so the same module runs in a page, an AudioWorklet and Node. Every
// pointer is an offset into the module's memory; buffers come from
// sorvel_alloc. An instance is driven by one thread at a time.
#pragma once

#include <cstdint>

extern "C" {

// The three ways `sorvel render` runs the engine.
enum SorvelForm : int32_t {
    kSorvelStereo32 = 0, // two channels, single precision, as a VST host's processReplacing
    kSorvelStereo64 = 1, // two channels, double precision (processDoubleReplacing)
    kSorvelMono = 2,     // one engine per channel, single precision, as an Audio Unit kernel
};

inline constexpr int32_t kSorvelMaxChannels = 2;

struct SorvelInstance;

// Any thread. Null for an unknown form, a channel count the form does not
// take, or a rate that is not positive and finite. The noise is seeded as a
// process that never called srand() seeds it (as seed 1 does).
SorvelInstance* sorvel_create(double sampleRate, int32_t form, int32_t channels);
void sorvel_destroy(SorvelInstance* instance);

// Any thread, between blocks. Seeds the instance's own copy of the Linux
// C library's rand() as `sorvel render --srand SEED` does, then resets.
void sorvel_seed(SorvelInstance* instance, uint32_t seed);
// Zeroes the filters and draws new noise seeds from the instance's sequence.
void sorvel_reset(SorvelInstance* instance);

// Between blocks. Returns 0, changing nothing, for a bad index or a value
// that is not finite (the tool refuses those); finite values outside 0..1 are
// used as given, as the tool uses them.
int32_t sorvel_set_control(SorvelInstance* instance, int32_t index, float value);
float sorvel_get_control(const SorvelInstance* instance, int32_t index);
float sorvel_default_control(int32_t index);

// Audio thread. Planar buffers of `frames` samples per channel; in-place is
// fine. The stereo forms take two channels; the mono form as many as the
// instance was made with, each through its own engine.
void sorvel_process_f32(SorvelInstance* instance, const float* const* inputs, float* const* outputs,
                        int32_t frames);
// Stereo64 only; other forms leave the outputs alone.
void sorvel_process_f64(SorvelInstance* instance, const double* const* inputs,
                        double* const* outputs, int32_t frames);

// The control's value as hosts show it, 8 characters at most, into `text` (9 bytes).
void sorvel_display_text(float value, char* text);

// What a VST 2.4 program file names: the plug-in's ID ('srvl') and version.
uint32_t sorvel_vst_unique_id();
int32_t sorvel_vst_vendor_version();

// Memory for buffers and control arrays; any thread.
void* sorvel_alloc(uint32_t bytes);
void sorvel_free(void* memory);
}
