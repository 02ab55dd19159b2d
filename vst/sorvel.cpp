/*
 * Connects the host's requests to the plug-in core. The constructor fills the record the host
 * reads and the set that canDo searches. Single and double blocks then take one path: the
 * announced rate goes to the core before it renders. The name, vendor and version requests answer
 * from product constants and touch no shared state.
 */
#include "vst/sorvel.h"

#include "plugin_core/host_text.h"
#include "product/identity.h"

namespace sorvel::vst {

namespace {

constexpr VstInt32 kNumPrograms = 0;
constexpr char kDefaultProgramName[] = "Default";

} // namespace

Sorvel::Sorvel(audioMasterCallback master)
    : AudioEffectX(master, kNumPrograms, sorvel::kNumParameters), canDoStrings(),
      core(plugin_core::kVst2Lifecycle) {
    canDoStrings.insert("plugAsChannelInsert");
    canDoStrings.insert("plugAsSend");
    canDoStrings.insert("x2in2out");
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(VstInt32(product::kVstUniqueId));
    canProcessReplacing(true);
    canDoubleReplacing(true);
    // Tells hosts to save the state through getChunk and setChunk instead of parameter by
    // parameter.
    programsAreChunks(true);
    plugin_core::copyText(programName, kDefaultProgramName);
}

Sorvel::~Sorvel() {
    // The block the last getChunk handed out still belongs to this object, so a host's pointer to
    // it ends here.
    releaseChunk();
}

void Sorvel::resume() {
    AudioEffectX::resume();
    core.activated();
}

// The rate is read once per block: the kit keeps the one the host announced,
// and some hosts announce it while processing runs.
void Sorvel::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) noexcept {
    core.setSampleRate(getSampleRate());
    core.render(inputs, outputs, sampleFrames);
}

void Sorvel::processDoubleReplacing(double** inputs, double** outputs,
                                    VstInt32 sampleFrames) noexcept {
    core.setSampleRate(getSampleRate());
    core.render(inputs, outputs, sampleFrames);
}

bool Sorvel::getEffectName(char* name) {
    plugin_core::copyText(name, product::kName, kVstMaxEffectNameLen);
    return true;
}

bool Sorvel::getVendorString(char* text) {
    plugin_core::copyText(text, product::kVendor, kVstMaxVendorStrLen);
    return true;
}

bool Sorvel::getProductString(char* text) {
    plugin_core::copyText(text, product::kVstProductString.c_str(), kVstMaxProductStrLen);
    return true;
}

VstInt32 Sorvel::getVendorVersion() {
    return product::kVstVendorVersion;
}

VstInt32 Sorvel::canDo(const char* text) {
    // An unlisted text gets a firm no (-1), not the base class's 0 for undecided.
    // "receiveVstMidiEvent" is unlisted, so it gives AudioEffectX::resume no reason to ask for
    // MIDI.
    return canDoStrings.contains(text) ? 1 : -1;
}

VstInt32 Sorvel::getPlugCategory() {
    return kPlugCategEffect;
}

} // namespace sorvel::vst
