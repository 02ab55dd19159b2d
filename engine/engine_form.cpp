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

EngineForm chosenEngineForm() noexcept {
    if (gForced)
        return gForcedForm;
    EngineForm best = EngineForm::kBaseline;
    for (const EngineForm candidate : kEngineForms)
        if (engineFormRuns(candidate))
            best = candidate;
    return best;
}

bool forceEngineForm(EngineForm form) noexcept {
    if (!engineFormRuns(form))
        return false;
    gForced = true;
    gForcedForm = form;
    return true;
}

} // namespace sorvel
