#include "vst/sorvel.h"

#include "platform/random_draw.h"
#include "product/identity.h"
#include "product/parameters.h"
#include "vst/kit/text.h"

namespace sorvel::vst {

static_assert(std::atomic<float>::is_always_lock_free,
              "a control must be written and read whole without a lock");

namespace {

constexpr VstInt32 kNumPrograms = 0;
constexpr char kDefaultProgramName[] = "Default";

} // namespace

Sorvel::Sorvel(audioMasterCallback master)
    : AudioEffectX(master, kNumPrograms, sorvel::kNumParameters), canDoStrings() {
    const sorvel::ControlSet defaults = sorvel::defaultControls();
    for (int i = 0; i < sorvel::kNumParameters; ++i)
        controls[i].store(defaults.value[i], std::memory_order_relaxed);
    sorvel::resetStereoEngine(engine, sorvel::platform::platformRandomDraw());
    canDoStrings.insert("plugAsChannelInsert");
    canDoStrings.insert("plugAsSend");
    canDoStrings.insert("x2in2out");
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(VstInt32(product::kVstUniqueId));
    canProcessReplacing(true);
    canDoubleReplacing(true);
    programsAreChunks(true);
    vstkit::copyText(programName, kDefaultProgramName, kVstMaxProgNameLen);
}

Sorvel::~Sorvel() {
    releaseChunk();
}

sorvel::ControlSet Sorvel::loadControls() const noexcept {
    sorvel::ControlSet snapshot;
    for (int i = 0; i < sorvel::kNumParameters; ++i)
        snapshot.value[i] = controls[i].load(std::memory_order_relaxed);
    return snapshot;
}

void Sorvel::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) noexcept {
    sorvel::processStereoSingle(engine, loadControls(), double(getSampleRate()), inputs, outputs,
                                sampleFrames);
}

void Sorvel::processDoubleReplacing(double** inputs, double** outputs,
                                    VstInt32 sampleFrames) noexcept {
    sorvel::processStereoDouble(engine, loadControls(), double(getSampleRate()), inputs, outputs,
                                sampleFrames);
}

bool Sorvel::getEffectName(char* name) {
    vstkit::copyText(name, product::kName, kVstMaxEffectNameLen);
    return true;
}

bool Sorvel::getVendorString(char* text) {
    vstkit::copyText(text, product::kVendor, kVstMaxVendorStrLen);
    return true;
}

bool Sorvel::getProductString(char* text) {
    vstkit::copyText(text, product::kVstProductString.c_str(), kVstMaxProductStrLen);
    return true;
}

VstInt32 Sorvel::getVendorVersion() {
    return product::kVstVendorVersion;
}

VstInt32 Sorvel::canDo(const char* text) {
    return canDoStrings.contains(text) ? 1 : -1;
}

VstInt32 Sorvel::getPlugCategory() {
    return kPlugCategEffect;
}

} // namespace sorvel::vst
