// The entry, the record a host finds and the identity it reads.
#include "engine/controls.h"
#include "tests/vst/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sorvel::vst::test {
namespace {

// The values a host reads before it sends any request. They are compared exactly, so an extra flag
// fails the test just as a missing one does.
TEST(VstEntry, FreshRecordAnnouncesTheEffect) {
    Instance effect;
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_EQ(effect->numParams, 8);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, 0x1030);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->uniqueID, 0x7372766c); // 's' 'r' 'v' 'l', first in the top byte
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->processDoubleReplacing, nullptr);
}

TEST(VstEntry, MainIsTheSameFunctionAsVstPluginMain) {
    // Checked first, because two failed lookups would both be null and pass the comparison below.
    EXPECT_NE(pluginSymbol("main"), nullptr);
    EXPECT_EQ(pluginSymbol("main"), pluginSymbol("VSTPluginMain"));
}

// The host is asked while the entry is still deciding whether to make an instance, so there is no
// effect to pass and the pointer must be null.
TEST(VstEntry, AsksTheHostVersionFirstWithNoEffect) {
    // Cleared before the instance is made, so the first recorded call is the first one the entry
    // makes.
    hostRecorder().reset();
    Instance effect;
    ASSERT_FALSE(hostRecorder().calls.empty());
    const HostCall& first = hostRecorder().calls.front();
    EXPECT_EQ(first.opcode, audioMasterVersion);
    EXPECT_EQ(first.effect, nullptr);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.value, 0);
}

TEST(VstEntry, HostAnsweringVersionZeroGetsNoInstance) {
    // The recorder is shared by the tests, so the refusing answer is set just for this call and
    // the default put back afterwards.
    hostRecorder().reset(0);
    EXPECT_EQ(pluginEntry()(recordingHost), nullptr);
    hostRecorder().reset();
}

TEST(VstEntry, AnyNonZeroVersionIsAccepted) {
    // -1 shows that the check is for zero and not for a positive version.
    for (VstIntPtr version : {VstIntPtr(1), VstIntPtr(-1), VstIntPtr(2400), VstIntPtr(9999)}) {
        SCOPED_TRACE(version);
        hostRecorder().reset(version);
        AEffect* effect = pluginEntry()(recordingHost);
        ASSERT_NE(effect, nullptr);
        // This effect came straight from the entry with no Instance around it, so the test has to
        // close it itself.
        EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    }
    hostRecorder().reset();
}

TEST(VstEntry, NoCallbackGetsNoInstance) {
    EXPECT_EQ(pluginEntry()(nullptr), nullptr);
}

TEST(VstIdentity, TextsAndAnswers) {
    Instance effect;
    struct Case {
        VstInt32 opcode;
        const char* text;
    };
    const Case cases[] = {
        {effGetEffectName, "Sorvel"},
        {effGetVendorString, "quellbrook"},
        {effGetProductString, "quellbrook Sorvel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[80];
        // Filled with a known byte so that stray writes show. For "Sorvel" the text takes bytes 0
        // to 5 and the terminator byte 6, so bytes 7 to 79 must still hold 0x5a.
        std::memset(buffer, 0x5a, sizeof buffer);
        EXPECT_EQ(effect.dispatch(c.opcode, 0, 0, buffer), 1);
        const size_t length = std::strlen(c.text);
        EXPECT_EQ(std::string(buffer), c.text);
        for (size_t i = length + 1; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0x5a) << "byte " << i << " past the terminator was written";
    }
    EXPECT_EQ(effect.dispatch(effGetVendorVersion), 1000);
    EXPECT_EQ(effect.dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(effect.dispatch(effGetVstVersion), 2400);
}

TEST(VstIdentity, CanDoAnswersOnlyItsOwnCapabilities) {
    Instance effect;
    struct Case {
        const char* query;
        VstIntPtr answer;
    };
    // The match is exact: another case, a trailing space, a shortened name or an extra letter all
    // get the -1 of an unknown query. A prefix comparison would wrongly accept "x2in2outx" or
    // "plugAs".
    const Case cases[] = {
        {"plugAsChannelInsert", 1},
        {"plugAsSend", 1},
        {"x2in2out", 1},
        {"2in2out", -1},
        {"PlugAsSend", -1},
        {"plugAsSend ", -1},
        {"plugAs", -1},
        {"receiveVstMidiEvent", -1},
        {"", -1},
        {"x2in2outx", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, const_cast<char*>(c.query)), c.answer);
    }
    EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, nullptr), -1);
}

TEST(VstLifecycle, SwitchingProcessingOnNeverAsksForMidi) {
    Instance effect;
    // Cleared after the instance is made, so the list holds only the calls made from opening
    // onwards.
    hostRecorder().reset();
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.dispatch(effSetBlockSize, 0, 512);
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 1), 0);
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 0), 0);
    // A host may pass something other than 0 or 1 as the switch, and that must not lead to a MIDI
    // request either.
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 7), 0);
    for (const HostCall& call : hostRecorder().calls)
        EXPECT_NE(call.opcode, audioMasterWantMidi);
}

// The second instance already exists when the first is changed and is read afterwards, so a
// control or program name kept in shared storage would show up in it.
TEST(VstLifecycle, InstancesAreIndependent) {
    Instance first;
    Instance second;
    EXPECT_NE(first.get(), second.get());
    first.setParameter(sorvel::kBassGain, 0.9f);
    first.dispatch(effSetProgramName, 0, 0, const_cast<char*>("Changed"));
    EXPECT_EQ(second.parameter(sorvel::kBassGain), 0.5f);
    EXPECT_EQ(second.text(effGetProgramName), "Default");
    EXPECT_EQ(first.parameter(sorvel::kBassGain), 0.9f);
}

TEST(VstLifecycle, CloseAnswersOne) {
    Instance effect;
    effect.chunk(); // a chunk block outstanding at close is released too
    EXPECT_EQ(effect.close(), 1);
}

// The record announces no programs, so whichever number is set, even 0 or a negative one, the
// current program still reads as 0.
TEST(VstLifecycle, ProgramChangesDoNotReachAnEffectWithoutPrograms) {
    Instance effect;
    for (VstIntPtr program : {VstIntPtr(0), VstIntPtr(1), VstIntPtr(-1)}) {
        SCOPED_TRACE(program);
        effect.dispatch(effSetProgram, 0, program);
        EXPECT_EQ(effect.dispatch(effGetProgram), 0);
    }
}

// 0 is how the dispatcher says no, for known opcodes it does not support as well as for 999 and
// -1. Each request gets a real buffer, so the refusal does not depend on a null pointer.
TEST(VstLifecycle, UnsupportedRequestsAreAnsweredNo) {
    Instance effect;
    char buffer[256] = {};
    const VstInt32 opcodes[] = {effEditGetRect,
                                effEditOpen,
                                effGetInputProperties,
                                effGetOutputProperties,
                                effSetSpeakerArrangement,
                                effSetBypass,
                                effGetTailSize,
                                effProcessEvents,
                                effString2Parameter,
                                effGetProgramNameIndexed,
                                effGetMidiKeyName,
                                999,
                                -1};
    for (VstInt32 opcode : opcodes) {
        SCOPED_TRACE(opcode);
        EXPECT_EQ(effect.dispatch(opcode, 0, 0, buffer), 0);
    }
}

} // namespace
} // namespace sorvel::vst::test
