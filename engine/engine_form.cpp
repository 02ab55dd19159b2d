#include "engine/engine_form.h"

namespace sorvel {
namespace {

// Constant-initialised, so it needs no start-up code: the freestanding
// Windows builds have none to run constructors.
bool gForced = false;
EngineForm gForcedForm = EngineForm::kBaseline;

bool sameText(const char* a, const char* b) noexcept {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The choice table, rows in the order of EngineProcessor.
// Both wide forms run stereo pairs and channel pairs a chunk at a time, and
// the chunked cascade is bound by how many instructions the core takes in;
// AVX-512 takes four samples of both channels per instruction where AVX2
// takes two, so on AMD EPYC processors with AVX-512 (which split a 512-bit
// operation into two halves but count it as one instruction) it is faster
// for stereo by 5 to 10 percent in both precisions and for channel pairs by
// 7 to 12, at every setting and rate measured. One channel alone runs the
// stages pipelined across samples, where AVX2 is a few percent faster. The
// benchmark prints the form it finds fastest beside the one dispatch picks;
// a change here needs its run on machines with and without AVX-512.
constexpr FormOrder kChoiceTable[] = {
    {{EngineForm::kAvx512, EngineForm::kAvx2, EngineForm::kBaseline}}, // stereo32
    {{EngineForm::kAvx512, EngineForm::kAvx2, EngineForm::kBaseline}}, // stereo64
    {{EngineForm::kAvx2, EngineForm::kAvx512, EngineForm::kBaseline}}, // perChannel
    {{EngineForm::kAvx512, EngineForm::kAvx2, EngineForm::kBaseline}}, // channelPair
};

} // namespace

const char* engineFormName(EngineForm form) noexcept {
    switch (form) {
    case EngineForm::kBaseline:
        return "baseline";
    case EngineForm::kAvx2:
        return "avx2";
    case EngineForm::kAvx512:
        return "avx512";
    }
    return "unknown";
}

bool engineFormByName(const char* name, EngineForm& form) noexcept {
    for (const EngineForm candidate : kEngineForms)
        if (sameText(name, engineFormName(candidate))) {
            form = candidate;
            return true;
        }
    return false;
}

const char* engineProcessorName(EngineProcessor processor) noexcept {
    switch (processor) {
    case EngineProcessor::kStereo32:
        return "stereo32";
    case EngineProcessor::kStereo64:
        return "stereo64";
    case EngineProcessor::kPerChannel:
        return "perChannel";
    case EngineProcessor::kChannelPair:
        return "channelPair";
    }
    return "unknown";
}

FormOrder formOrder(EngineProcessor processor) noexcept {
    return kChoiceTable[int(processor)];
}

EngineForm chosenEngineForm(EngineProcessor processor) noexcept {
    if (gForced)
        return gForcedForm;
    for (const EngineForm candidate : kChoiceTable[int(processor)].fastestFirst)
        if (engineFormRuns(candidate))
            return candidate;
    return EngineForm::kBaseline;
}

bool forceEngineForm(EngineForm form) noexcept {
    if (!engineFormRuns(form))
        return false;
    gForced = true;
    gForcedForm = form;
    return true;
}

} // namespace sorvel
