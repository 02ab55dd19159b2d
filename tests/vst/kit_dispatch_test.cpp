// The kit layer on its own: the defaults a fresh effect gets and how host
// requests are routed to the virtual operations, seen through a small effect
// that records what reaches it.
#include "vst/kit/audio_effect_x.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Owned by the fixture and not by the effect, so that the calls and the destroyed flag can still
// be read after effClose has deleted the effect.
struct Observed {
    std::vector<std::string> calls;
    bool destroyed = false;
    std::vector<VstInt32> hostOpcodes;
};
// The host callback is a plain function and gets no pointer to the test, so it finds the record
// through this global. The callback and the probe's methods dereference it unchecked: it has to be
// set before an effect is made and stay set until that effect is gone.
Observed* observed = nullptr;

VstIntPtr observingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    observed->hostOpcodes.push_back(opcode);
    return 0;
}

class ProbeEffect : public AudioEffectX {
public:
    ProbeEffect(VstInt32 programs, VstInt32 canDoMidi)
        : AudioEffectX(observingHost, programs, 3), midiAnswer(canDoMidi) {}
    ~ProbeEffect() override { observed->destroyed = true; }

    void processReplacing(float**, float**, VstInt32) noexcept override {}
    void close() override { observed->calls.push_back("close"); }
    void setProgram(VstInt32 program) override {
        observed->calls.push_back("setProgram " + std::to_string(program));
    }
    // The answer 5 goes with a null data pointer on purpose: it is a number the tests can
    // recognise when it comes back through the dispatcher.
    VstInt32 getChunk(void** data, bool isPreset) override {
        *data = nullptr;
        observed->calls.push_back(std::string("getChunk ") + (isPreset ? "preset" : "bank"));
        return 5;
    }
    // Never reads the data, so tests may announce byte counts far larger than what they pass. The
    // recorded size is the one left after the kit has narrowed it to 32 bits.
    VstInt32 setChunk(void*, VstInt32 byteSize, bool isPreset) override {
        observed->calls.push_back("setChunk " + std::to_string(byteSize) +
                                  (isPreset ? " preset" : " bank"));
        return 0;
    }
    VstInt32 canDo(const char* text) override {
        observed->calls.push_back(std::string("canDo ") + text);
        return midiAnswer;
    }
    using AudioEffectX::isSynth;

private:
    VstInt32 midiAnswer;
};

class KitDispatch : public testing::Test {
protected:
    void SetUp() override { observed = &seen; }
    // effClose deletes the effect, so a test that closed it itself must not have it closed again
    // through the dangling pointer; seen.destroyed tells the two cases apart. The global is
    // cleared last because close() and the destructor still write through it.
    void TearDown() override {
        if (effect != nullptr && !seen.destroyed)
            dispatch(effClose);
        observed = nullptr;
    }
    // The fixture holds a bare pointer and never deletes it: ownership ends with effClose, sent by
    // the test or by TearDown.
    void make(VstInt32 programs = 0, VstInt32 canDoMidi = -1) {
        effect = new ProbeEffect(programs, canDoMidi);
        ASSERT_NE(effect, nullptr);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        AEffect* record = effect->getAeffect();
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    Observed seen;
    ProbeEffect* effect = nullptr;
};

TEST_F(KitDispatch, FreshEffectDefaults) {
    make(2);
    const AEffect* record = effect->getAeffect();
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(record->numPrograms, 2);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    // Compared as a whole and not bit by bit, so an additional default flag fails here too.
    EXPECT_EQ(record->flags, effFlagsCanReplacing);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(effect->getBlockSize(), 1024);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(dispatch(effGetVstVersion), 2400);
    char text[8] = "keep";
    EXPECT_EQ(dispatch(effGetEffectName, 0, 0, text), 0);
}

TEST_F(KitDispatch, HostSettingsAreStored) {
    make();
    EXPECT_EQ(dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f), 0);
    EXPECT_EQ(dispatch(effSetBlockSize, 0, 256), 0);
    EXPECT_EQ(effect->getSampleRate(), 96000.0f);
    EXPECT_EQ(effect->getBlockSize(), 256);
}

TEST_F(KitDispatch, CloseCallsCloseThenDestroysAndAnswersOne) {
    make();
    EXPECT_EQ(dispatch(effClose), 1);
    EXPECT_EQ(seen.calls, std::vector<std::string>{"close"});
    EXPECT_TRUE(seen.destroyed);
}

TEST_F(KitDispatch, ProgramChangeOnlyBelowTheProgramCount) {
    make(3);
    // With three programs, 0 and 2 are the ends of the valid range and 3 is the first one outside.
    // 0x100000001 would become 1, a valid program, if it were cut to 32 bits before the
    // comparison, so the check has to be made on the full value.
    for (VstIntPtr program :
         {VstIntPtr(0), VstIntPtr(2), VstIntPtr(3), VstIntPtr(-1), VstIntPtr(INT64_C(0x100000001))})
        dispatch(effSetProgram, 0, program);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"setProgram 0", "setProgram 2"}));
}

TEST_F(KitDispatch, ChunkRequestsCarryPresetFlagAndByteCount) {
    make();
    void* data = nullptr;
    int payload = 0;
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &data), 5);
    // Index 7 stands for any nonzero index: zero asks for the bank, everything else for the
    // preset.
    EXPECT_EQ(dispatch(effGetChunk, 7, 0, &data), 5);
    EXPECT_EQ(dispatch(effSetChunk, 0, 32, &payload), 0);
    EXPECT_EQ(dispatch(effSetChunk, 1, -4, &payload), 0);
    // Cut to 32 bits, 0x100000020 would look like a plausible 32 bytes; the expected result is the
    // largest VstInt32, 2147483647. Where VstIntPtr has 32 bits that largest value is passed
    // directly. At the other end, the -4 above is expected to arrive as 0.
    const VstIntPtr huge = sizeof(VstIntPtr) == 8 ? VstIntPtr(INT64_C(0x100000020)) : 0x7fffffff;
    EXPECT_EQ(dispatch(effSetChunk, 1, huge, &payload), 0);
    EXPECT_EQ(seen.calls,
              (std::vector<std::string>{"getChunk bank", "getChunk preset", "setChunk 32 bank",
                                        "setChunk 0 preset", "setChunk 2147483647 preset"}));
}

TEST_F(KitDispatch, ResumeAsksForMidiOnlyWhenTheEffectSaysYesOrIsASynth) {
    struct Case {
        VstInt32 canDoAnswer;
        bool synth;
        bool asksForMidi;
    };
    // A canDo answer of 0 or -1 does not lead to a request, 1 does, and a synth asks even when
    // canDo answers -1.
    const Case cases[] = {
        {-1, false, false}, {0, false, false}, {1, false, true}, {-1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canDoAnswer << (c.synth ? " synth" : ""));
        // Each round starts from an empty record, before the new effect is made, so that requests
        // and calls of the previous effect do not count. This also resets destroyed, which the
        // close at the end of the round sets again, so TearDown leaves the last effect alone.
        seen = Observed{};
        make(0, c.canDoAnswer);
        effect->isSynth(c.synth);
        dispatch(effMainsChanged, 0, 1);
        // Searches the list instead of comparing it whole, so other requests made to the host do
        // not matter.
        bool asked = false;
        for (VstInt32 opcode : seen.hostOpcodes)
            asked = asked || opcode == audioMasterWantMidi;
        EXPECT_EQ(asked, c.asksForMidi);
        // For a synth the test leaves open whether canDo is asked at all.
        if (!c.synth) {
            EXPECT_EQ(seen.calls, std::vector<std::string>{"canDo receiveVstMidiEvent"});
        }
        dispatch(effClose);
    }
}

} // namespace
