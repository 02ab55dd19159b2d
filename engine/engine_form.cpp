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

EngineForm chosenEngineForm(EngineProcessor processor) noexcept {
    if (gForced)
        return gForcedForm;
    for (const EngineForm candidate : kFormsFastestFirst[int(processor)])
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
