/*
 * Wraps the stereo and mono engines in one heap-allocated instance behind C functions. Creation
 * checks the form, channel count and rate, loads the default controls and resets, so processing
 * can start at once. The stored form then decides which engine reset and the process calls work
 * on. Setting a control only stores it; the engine receives the whole set with each process call.
 * Resetting lends the instance's random generator to the engine through a file-wide pointer.
 */
#include "web/module/sorvel_module.h"

#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "plugin_core/display_text.h"
#include "product/identity.h"
#include "product/parameters.h"
#include "web/module/glibc_random.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct SorvelInstance {
    sorvel::StereoEngine stereo;
    sorvel::MonoEngine mono[kSorvelMaxChannels];
    sorvel::ControlSet controls;
    sorvel::web::GlibcRandom random;
    double sampleRate;
    int32_t form;
    int32_t channels;
};

namespace {

// The engine draws through a plain function pointer, as it takes the C
// library's rand(); the generator it reads is the instance being reset.
// A module instance runs on one thread, so one slot is enough.
sorvel::web::GlibcRandom* drawingFrom = nullptr;

// Call this only while sorvel_reset has the slot set; it is null at all other times.
int drawFromInstance() {
    return drawingFrom->draw();
}

bool validForm(int32_t form, int32_t channels) {
    if (form == kSorvelStereo32 || form == kSorvelStereo64)
        return channels == 2;
    return form == kSorvelMono && channels >= 1 && channels <= kSorvelMaxChannels;
}

} // namespace

extern "C" {

SorvelInstance* sorvel_create(double sampleRate, int32_t form, int32_t channels) {
    // The range test is negated so that NaN, which fails both comparisons, is refused too; the
    // upper bound keeps out infinity.
    if (!validForm(form, channels) || !(sampleRate > 0.0 && sampleRate < 1e300))
        return nullptr;
    auto* instance = new (std::nothrow) SorvelInstance();
    if (instance == nullptr)
        return nullptr;
    instance->controls = sorvel::defaultControls();
    instance->sampleRate = sampleRate;
    instance->form = form;
    instance->channels = channels;
    // This comes last because reset reads form and channels to pick the engines.
    sorvel_reset(instance);
    return instance;
}

void sorvel_destroy(SorvelInstance* instance) {
    delete instance;
}

void sorvel_seed(SorvelInstance* instance, uint32_t seed) {
    // Reset alone carries on from the last draw, so reseeding first is what makes the noise seeds
    // repeatable.
    instance->random.seed(seed);
    sorvel_reset(instance);
}

void sorvel_reset(SorvelInstance* instance) {
    drawingFrom = &instance->random;
    // The tool resets the stereo engine, or each channel's engine in order.
    if (instance->form == kSorvelMono) {
        // The channels share one sequence: channel 1 draws from where channel 0 left off, so the
        // order decides which seeds each gets.
        for (int32_t c = 0; c < instance->channels; ++c)
            sorvel::resetMonoEngine(instance->mono[c], drawFromInstance);
    } else {
        sorvel::resetStereoEngine(instance->stereo, drawFromInstance);
    }
    drawingFrom = nullptr;
}

int32_t sorvel_set_control(SorvelInstance* instance, int32_t index, float value) {
    if (index < 0 || index >= sorvel::kNumParameters || !sorvel::isFiniteControl(value))
        return 0;
    instance->controls.value[index] = value;
    return 1;
}

float sorvel_get_control(const SorvelInstance* instance, int32_t index) {
    return index >= 0 && index < sorvel::kNumParameters ? instance->controls.value[index] : 0.0f;
}

float sorvel_default_control(int32_t index) {
    return index >= 0 && index < sorvel::kNumParameters
               ? sorvel::kParameterTable[index].defaultValue
               : 0.0f;
}

void sorvel_process_f32(SorvelInstance* instance, const float* const* inputs, float* const* outputs,
                        int32_t frames) {
    if (instance->form == kSorvelStereo64)
        return;
    if (instance->form == kSorvelStereo32) {
        // A VST host hands over its rate as a 32-bit float.
        sorvel::processStereoSingle(instance->stereo, instance->controls,
                                    double(float(instance->sampleRate)), inputs, outputs, frames);
        return;
    }
    // This must come before the unsigned cast below, where -1 frames would turn into 4294967295.
    if (frames <= 0)
        return;
    for (int32_t c = 0; c < instance->channels; ++c)
        sorvel::processMono(instance->mono[c], instance->controls, instance->sampleRate, inputs[c],
                            outputs[c], uint32_t(frames), 1);
}

void sorvel_process_f64(SorvelInstance* instance, const double* const* inputs,
                        double* const* outputs, int32_t frames) {
    if (instance->form != kSorvelStereo64)
        return;
    // The rate is rounded through float here as well: 44100 stays exact, but 44100.1 becomes
    // 44100.1015625.
    sorvel::processStereoDouble(instance->stereo, instance->controls,
                                double(float(instance->sampleRate)), inputs, outputs, frames);
}

void sorvel_display_text(float value, char* text) {
    char shown[sorvel::plugin_core::kDisplayTextCapacity];
    sorvel::plugin_core::displayText(value, shown);
    // The whole array is copied however short the text is, so the caller's buffer needs the full
    // capacity.
    std::memcpy(text, shown, sizeof shown);
}

uint32_t sorvel_vst_unique_id() {
    return sorvel::product::kVstUniqueId;
}

int32_t sorvel_vst_vendor_version() {
    return sorvel::product::kVstVendorVersion;
}

void* sorvel_alloc(uint32_t bytes) {
    // The memory is not cleared, and the result is null when the allocation fails.
    return std::malloc(bytes);
}

void sorvel_free(void* memory) {
    std::free(memory);
}

} // extern "C"
