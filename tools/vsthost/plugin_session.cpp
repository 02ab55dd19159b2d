/*
 * Owns one VST 2.4 effect from the module's entry call to effClose. The constructor obtains the
 * record and validates it; after that, open, resume, processing, suspend and close are expected in
 * that order. Opcodes go through one dispatch helper, while audio and parameter values use the
 * record's direct function pointers. The host context lives in the session and is what the
 * callback reads through the effect's user field.
 */
#include "tools/vsthost/plugin_session.h"

#include "tools/hostcore/host_error.h"

#include <cstdio>
#include <cstring>

namespace sorvel::vsthost {
namespace {

using hostcore::HostError;

// Beyond these a record is garbage, not a plug-in with unusual needs.
constexpr VstInt32 kMostChannels = 1024;
constexpr VstInt32 kMostParameters = 1 << 20;

// Plug-ins often ignore the 8- and 24-character limits; a roomy, zeroed
// buffer turns such an overrun into a long name instead of a corrupted stack.
constexpr size_t kTextBufferBytes = 512;

constexpr VstIntPtr kProcessPrecision32 = 0, kProcessPrecision64 = 1;

// Eight digits with leading zeros, so 0x1f is written as 0x0000001f and two magic numbers line up
// for comparison.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

} // namespace

// The checks build on each other: the magic number is tested before other fields are trusted, and
// effect_ is set last, once the record has passed. The processing pointers are not checked here,
// because which one is needed depends on the precision; see supports.
PluginSession::PluginSession(const hostcore::PluginModule& module, const std::string& label)
    : label_(label) {
    auto entry = reinterpret_cast<VstPluginMainProc>(module.findFunction("VSTPluginMain"));
    // "main" is the older entry name and is tried only when the newer one is not exported.
    if (entry == nullptr)
        entry = reinterpret_cast<VstPluginMainProc>(module.findFunction("main"));
    if (entry == nullptr)
        throw HostError(label_ + " exports neither VSTPluginMain nor main: not a VST 2.4 plug-in");
    // The plug-in may call back during this call, before its user field is set; the callback then
    // answers with the default rate and block size.
    AEffect* effect = entry(&hostCallback);
    if (effect == nullptr)
        throw HostError(label_ + ": the plug-in's entry returned no effect (null record)");
    if (effect->magic != kEffectMagic)
        throw HostError(label_ + ": the record's magic number is " + hex(uint32_t(effect->magic)) +
                        ", not " + hex(kEffectMagic) + " ('VstP')");
    if (effect->dispatcher == nullptr || effect->setParameter == nullptr ||
        effect->getParameter == nullptr)
        throw HostError(label_ + ": the record lacks its dispatcher or parameter entries");
    if (effect->numInputs < 0 || effect->numInputs > kMostChannels || effect->numOutputs < 0 ||
        effect->numOutputs > kMostChannels || effect->numParams < 0 ||
        effect->numParams > kMostParameters || effect->numPrograms < 0)
        throw HostError(label_ + ": the record's channel, parameter or program counts are invalid");
    // The plug-in keeps a pointer into this session, so the session must stay at the same address
    // while the effect is open.
    effect->user = &context_;
    effect_ = effect;
}

PluginSession::~PluginSession() {
    if (effect_ != nullptr)
        close();
}

// The context is filled before effOpen, so a plug-in that asks for the rate or block size while
// opening gets the new values. The answer to the precision call is not looked at; requireSupport
// is the check for that.
void PluginSession::open(float sampleRate, int32_t blockSize, ProcessPrecision precision) {
    context_.sampleRate = sampleRate;
    context_.blockSize = blockSize;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effSetProcessPrecision, 0,
             precision == ProcessPrecision::Double ? kProcessPrecision64 : kProcessPrecision32);
}

void PluginSession::resume() {
    dispatch(effMainsChanged, 0, 1);
    resumed_ = true;
}

void PluginSession::suspend() {
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

// Suspends first if the effect is still resumed, then ends it. Clearing effect_ keeps the
// destructor from closing again; no other method, close included, may be called afterwards, since
// they use the pointer unchecked.
void PluginSession::close() {
    if (resumed_)
        suspend();
    dispatch(effClose);
    effect_ = nullptr;
}

// Both the flag and the function pointer are needed: a plug-in that sets the flag but leaves the
// pointer null counts as unsupported.
bool PluginSession::supports(ProcessPrecision precision) const {
    if (precision == ProcessPrecision::Double)
        return (effect_->flags & effFlagsCanDoubleReplacing) != 0 &&
               effect_->processDoubleReplacing != nullptr;
    return (effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr;
}

void PluginSession::requireSupport(ProcessPrecision precision) const {
    if (!supports(precision))
        throw HostError(label_ + " does not process in " +
                        (precision == ProcessPrecision::Double
                             ? "double precision (no processDoubleReplacing)"
                             : "single precision (no processReplacing)"));
}

// Calls the pointer without a check, so support for this precision must be established beforehand.
// An exception that reached this noexcept boundary would end the program.
void PluginSession::process(float** inputs, float** outputs, int32_t frames) noexcept {
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

void PluginSession::process(double** inputs, double** outputs, int32_t frames) noexcept {
    effect_->processDoubleReplacing(effect_, inputs, outputs, frames);
}

void PluginSession::setParameter(int32_t index, float value) noexcept {
    effect_->setParameter(effect_, index, value);
}

float PluginSession::getParameter(int32_t index) noexcept {
    return effect_->getParameter(effect_, index);
}

std::string PluginSession::parameterName(int32_t index) {
    return textFrom(effGetParamName, index);
}

std::string PluginSession::parameterLabel(int32_t index) {
    return textFrom(effGetParamLabel, index);
}

std::string PluginSession::parameterDisplay(int32_t index) {
    return textFrom(effGetParamDisplay, index);
}

// Asks the plug-in for each name in turn and compares exactly, including case. With duplicate
// names the lowest index wins; -1 means no match.
int32_t PluginSession::findParameter(const std::string& name) {
    for (int32_t index = 0; index < effect_->numParams; ++index)
        if (parameterName(index) == name)
            return index;
    return -1;
}

std::string PluginSession::effectName() {
    return textFrom(effGetEffectName, 0);
}
std::string PluginSession::vendorString() {
    return textFrom(effGetVendorString, 0);
}
std::string PluginSession::productString() {
    return textFrom(effGetProductString, 0);
}
VstIntPtr PluginSession::vendorVersion() {
    return dispatch(effGetVendorVersion);
}
VstIntPtr PluginSession::category() {
    return dispatch(effGetPlugCategory);
}
VstIntPtr PluginSession::vstVersion() {
    return dispatch(effGetVstVersion);
}

VstIntPtr PluginSession::canDo(const char* query) {
    // The dispatcher takes a non-const pointer for all opcodes; for this one the text is input to
    // the plug-in.
    return dispatch(effCanDo, 0, 0, const_cast<char*>(query));
}

VstIntPtr PluginSession::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginSession::textFrom(VstInt32 opcode, VstInt32 index) {
    // Zeroed, so a plug-in that ignores the opcode yields an empty string. The length is capped at
    // 511, one less than the buffer, even when no terminator is found.
    char text[kTextBufferBytes] = {};
    dispatch(opcode, index, 0, text);
    return std::string(text, strnlen(text, sizeof text - 1));
}

} // namespace sorvel::vsthost
