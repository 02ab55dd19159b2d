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
// On AMD EPYC processors with AVX-512, the pipelined AVX-512 stereo form
// loses to the chunked AVX2 one in single precision, whose output steps take
// four samples per instruction, by a fifth; in double precision, which has
// no dither, the two are within a tenth of each other either way with the
// setting and rate, but AVX-512 pays for filling and draining its pipeline
// in every block (a 32-frame block costs 1.4 times a 512-frame one per
// frame, against 1.0 in AVX2); channel pairs in AVX-512 fall back to one
// channel at a time and take twice as long; one channel alone runs a few
// percent faster in AVX2. The benchmark prints the form it finds fastest
// beside the one dispatch picks; a change here needs its run on machines
// with and without AVX-512.
constexpr FormOrder kChoiceTable[] = {
    {{EngineForm::kAvx2, EngineForm::kAvx512, EngineForm::kBaseline}}, // stereo32
    {{EngineForm::kAvx2, EngineForm::kAvx512, EngineForm::kBaseline}}, // stereo64
    {{EngineForm::kAvx2, EngineForm::kAvx512, EngineForm::kBaseline}}, // perChannel
    {{EngineForm::kAvx2, EngineForm::kAvx512, EngineForm::kBaseline}}, // channelPair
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
