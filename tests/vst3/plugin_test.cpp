// Sorvel.vst3 driven in this process through the VST3 host library: what
// every format keeps (tests/support/plugin_conformance.h: state, refused
// values, display texts, renders) through VST3's adapter, and what is VST3's
// own: the factory, the parameters as hosts list them, the saved state of
// both parts, and the answers to requests the plug-in must refuse.
#include "tests/support/bit_compare.h"
#include "tests/support/plugin_conformance.h"
#include "tests/vst3/loaded_plugin.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace sorvel::test {
namespace {

// Drives the loaded plug-in by two routes. Vst3Format wraps a module and an instance in the calls
// that the shared PluginConformance suite expects, while the Vst3PluginTest cases make their own
// instances from the fixture's module and speak to the VST3 interfaces directly. Saved state is
// compared as bytes with chunkOf, and processed sound with a separate StereoEngine given the same
// controls. Tests of refusals first set controls or output to a known pattern, so an unwanted
// change shows.
struct Vst3Format : FormatTraits {
    static constexpr bool kShowsUnits = true;
    class Instance {
    public:
        Instance() : module_(SORVEL_VST3_BUNDLE), instance_(module_, 0) {}

        void setControl(uint32_t index, double value) {
            // The result is not passed on, so a refused value shows itself by the control staying
            // as it was.
            instance_.controller().setParamNormalized(index, value);
        }
        std::vector<unsigned char> saveState() { return instance_.componentState(); }
        bool loadState(const std::vector<unsigned char>& bytes) {
            return instance_.restoreState(bytes);
        }
        std::string valueText(uint32_t index, double value) {
            return instance_.valueText(index, value);
        }
        bool valueFromText(uint32_t index, const std::string& text, double& value) {
            return instance_.valueFromText(index, text, value);
        }
        // Blocks handed to process should stay within the 4096 frames announced here.
        void prepare() { instance_.prepare(kConformanceRate, 4096, SampleSize::Bits32); }
        void process(const float* left, const float* right, float* outLeft, float* outRight,
                     uint32_t frames) {
            // The host library takes plain void pointers for both directions, hence the casts on
            // the const inputs.
            void* inputs[2] = {const_cast<float*>(left), const_cast<float*>(right)};
            void* outputs[2] = {outLeft, outRight};
            ASSERT_EQ(instance_.process(SampleSize::Bits32, inputs, outputs, frames, nullptr),
                      vst3abi::kResultOk);
        }

    private:
        // Must stay declared before the instance: members are built in this order and destroyed in
        // reverse, so the library is still loaded while the instance goes away.
        vst3host::Vst3Module module_;
        vst3host::Vst3Instance instance_;
    };
};

// The name generator is spelled out because clang's pedantic check, which the
// fuzzing build applies, refuses an empty variadic argument.
INSTANTIATE_TYPED_TEST_SUITE_P(Vst3, PluginConformance, Vst3Format,
                               ::testing::internal::DefaultNameGenerator);

TEST_F(Vst3PluginTest, FactoryDescribesOneAudioModuleThatIsItsOwnController) {
    const PFactoryInfo info = module.factoryInfo();
    EXPECT_STREQ(info.vendor, "quellbrook");
    ASSERT_EQ(module.classes().size(), 1u);
    const auto& c = module.classes()[0];
    EXPECT_STREQ(c.info.category, "Audio Module Class");
    EXPECT_STREQ(c.info.name, "Sorvel");
    EXPECT_EQ(c.info.cardinality, kManyInstances);
    ASSERT_TRUE(c.hasInfo2);
    EXPECT_STREQ(c.info2.subCategories, "Fx|EQ");
    EXPECT_STREQ(c.info2.version, "1.0.0");
    // One object is component and controller: not distributable.
    EXPECT_EQ(c.info2.classFlags, 0u);

    Vst3Instance instance(module, 0);
    EXPECT_TRUE(instance.singleObject());
    TUID controllerId = {};
    // A host asks this to find a separate controller class. Failing tells it to query the
    // component itself for the controller.
    EXPECT_NE(instance.component().getControllerClassId(controllerId), kResultOk);
}

TEST_F(Vst3PluginTest, FactoryRefusesUnknownClassesAndInterfaces) {
    IPluginFactory& factory = module.factory();
    // Starts as something other than null, so a refusal that forgets to clear the pointer is
    // noticed.
    void* object = &factory;
    TUID other = {};
    EXPECT_NE(factory.createInstance(other, IComponent::kIid.bytes, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    object = &factory;
    // Here the class is known and the interface is one that its objects do not offer.
    EXPECT_NE(
        factory.createInstance(module.classes()[0].info.cid, IPluginFactory::kIid.bytes, &object),
        kResultOk);
    EXPECT_EQ(object, nullptr);
    PClassInfo info{};
    // With one class, 1 is the first index past the end, and -1 lies below the start.
    EXPECT_NE(factory.getClassInfo(1, &info), kResultOk);
    EXPECT_NE(factory.getClassInfo(-1, &info), kResultOk);

    Vst3Instance instance(module, 0);
    object = &factory;
    EXPECT_EQ(instance.component().queryInterface(IPluginFactory::kIid.bytes, &object),
              kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST_F(Vst3PluginTest, ParametersMirrorTheVstPlugin) {
    Vst3Instance instance(module, 0);
    const char* const names[] = {"High",  "HMid",  "LMid",  "Bass",
                                 "HighF", "HMidF", "LMidF", "BassF"};
    // Stops the test on a wrong count, because the loop indexes the list.
    ASSERT_EQ(instance.parameters().size(), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& p = instance.parameters()[i];
        // Ids equal positions, which lets the other tests count ids from 0 to 7.
        EXPECT_EQ(p.id, i);
        EXPECT_EQ(p.title, names[i]);
        EXPECT_EQ(p.units, "");
        // In VST3 a step count of 0 means a continuous parameter.
        EXPECT_EQ(p.stepCount, 0);
        // An exact comparison is fine, as 0.5 has an exact binary form.
        EXPECT_EQ(p.defaultValue, 0.5);
        EXPECT_EQ(p.flags, ParameterInfo::kCanAutomate);
        EXPECT_EQ(instance.parameterValue(i), 0.5);
    }
    ParameterInfo info{};
    EXPECT_NE(instance.controller().getParameterInfo(8, info), kResultOk);
    EXPECT_NE(instance.controller().getParameterInfo(-1, info), kResultOk);
}

// Texts a host hands over in UTF-16: ASCII only, as the texts the plug-in
// shows are (the typed-text rules are the conformance suite's).
TEST_F(Vst3PluginTest, ValueByStringReadsAsciiTextsOfKnownParameters) {
    Vst3Instance instance(module, 0);
    // Numbers out of range are accepted and brought to the nearest end, so "-0.5" gives 0.0 and
    // "+40 dB" gives 1.0. Parameter 2 reads decibels, with 0 dB in the middle, while parameter 6
    // refuses the unit. Id 8 is past the last parameter, so even a good text fails.
    const struct {
        ParamID id;
        const char16_t* text;
        bool accepted;
        double value;
    } cases[] = {
        {6, u"0.25", true, 0.25},      {6, u"1", true, 1.0},      {6, u"-0.5", true, 0.0},
        {6, u"abc", false, 0.0},       {6, u"0.5dB", false, 0.0}, {6, u"", false, 0.0},
        {6, u"0.\u00e9", false, 0.0},  {2, u"0 dB", true, 0.5},   {2, u"+40 dB", true, 1.0},
        {2, u"0 d\u00e9", false, 0.0}, {8, u"0.5", false, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.value));
        // No case expects -9, so an accepted text that leaves the value unwritten fails.
        double value = -9.0;
        // A copy is needed because the call takes a pointer to text it could write to.
        std::u16string text = c.text;
        const tresult result =
            instance.controller().getParamValueByString(c.id, text.data(), value);
        EXPECT_EQ(result == kResultOk, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// Steinberg's validator asks every processor of SDK 3.7 and later which
// fields of the process context it reads; Sorvel reads none.
TEST_F(Vst3PluginTest, OffersProcessContextRequirementsAndNeedsNoContext) {
    Vst3Instance instance(module, 0);
    // The question goes through both interfaces, since a host may hold either one. The casts give
    // the list a single element type.
    for (FUnknown* asked : {static_cast<FUnknown*>(&instance.component()),
                            static_cast<FUnknown*>(&instance.processor())}) {
        void* object = nullptr;
        ASSERT_EQ(asked->queryInterface(IProcessContextRequirements::kIid.bytes, &object),
                  kResultOk);
        ASSERT_NE(object, nullptr);
        auto* requirements = static_cast<IProcessContextRequirements*>(object);
        EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
        // Gives back the reference that queryInterface added.
        requirements->release();
    }
}

TEST_F(Vst3PluginTest, StateOfBothPartsRoundTripsEveryControlBitForBit) {
    std::vector<unsigned char> component, controller;
    {
        // The inner scope destroys the source before the target exists, so the values can reach
        // the target through the saved bytes alone.
        Vst3Instance source(module, 0);
        EXPECT_EQ(source.componentState(), chunkOf(defaultControls()));
        setControls(source, oddControls());
        component = source.componentState();
        controller = source.controllerState();
        EXPECT_EQ(component, chunkOf(oddControls()));
        // Component and controller save the same bytes, so either state can be used for the whole
        // plug-in.
        EXPECT_EQ(controller, component);
    }
    Vst3Instance target(module, 0);
    ASSERT_TRUE(target.restoreState(component));
    MemoryStream stream(controller);
    EXPECT_EQ(target.controller().setState(&stream), kResultOk);
    EXPECT_EQ(target.componentState(), component);
    // The controls are 32-bit floats, and widening one to double is exact, so no tolerance is
    // needed.
    for (ParamID id = 0; id < 8; ++id)
        EXPECT_EQ(target.parameterValue(id), double(oddControls().value[id]));
}

// Every way in for state refuses damage whole and keeps the controls.
TEST_F(Vst3PluginTest, MalformedStateIsRefusedWithTheControlsUnchanged) {
    std::vector<std::vector<unsigned char>> damaged;
    // Only the length is wrong here: read as a 32-bit float, four bytes of 0x3f are about 0.747,
    // an ordinary value.
    for (size_t size : {0, 4, 31, 33, 64})
        damaged.emplace_back(size, 0x3f);
    for (const float value : {std::nanf(""), float(INFINITY), -float(INFINITY)}) {
        // The bad value sits in the last of the eight controls. Code that stored values while
        // still reading would already have changed the first seven.
        ControlSet stored = defaultControls();
        stored.value[7] = value;
        damaged.push_back(chunkOf(stored));
    }
    Vst3Instance instance(module, 0);
    // Controls away from the defaults, so a refusal that resets them is caught as well as one that
    // stores the damage.
    setControls(instance, oddControls());
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + ", " + std::to_string(damaged[i].size()) +
                     " bytes");
        // Each call gets its own stream, as reading one moves its position and the next call would
        // start at the end.
        MemoryStream forComponent(damaged[i]), forController(damaged[i]),
            forComponentState(damaged[i]);
        EXPECT_NE(instance.component().setState(&forComponent), kResultOk);
        EXPECT_NE(instance.controller().setState(&forController), kResultOk);
        EXPECT_NE(instance.controller().setComponentState(&forComponentState), kResultOk);
        EXPECT_EQ(instance.componentState(), chunkOf(oddControls()));
    }
    EXPECT_NE(instance.component().setState(nullptr), kResultOk);
    EXPECT_NE(instance.component().getState(nullptr), kResultOk);
    EXPECT_EQ(instance.componentState(), chunkOf(oddControls()));
}

// A stream that takes or gives a few bytes at a time still carries the chunk.
class TricklingStream final : public IBStream {
public:
    explicit TricklingStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    // Offers no other interface, and the counting below is a constant, because the stream is a
    // local of the test and is not freed by release.
    tresult queryInterface(const TUID, void** object) override {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        // Gives at most 3 bytes and never more than are left. A reader that wants 32 bytes gets
        // ten reads of 3, one of 2, and then a count of 0 with kResultFalse.
        const auto count = int32(std::min<size_t>({size_t(numBytes), 3, bytes_.size() - at_}));
        std::memcpy(buffer, bytes_.data() + at_, size_t(count));
        at_ += size_t(count);
        *numBytesRead = count;
        return count > 0 ? kResultOk : kResultFalse; // its end as a failed read
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
        // Takes at most 5 bytes yet reports success, so the writer has to go by the count: 32
        // bytes need seven calls, six of 5 and one of 2.
        const int32 count = std::min(numBytes, 5);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        bytes_.insert(bytes_.end(), bytes, bytes + count);
        *numBytesWritten = count;
        return kResultOk;
    }
    // Neither moving nor asking the position works, so state has to be handled by reading and
    // writing straight through.
    tresult seek(int64, int32, int64*) override { return kNotImplemented; }
    tresult tell(int64*) override { return kNotImplemented; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
    size_t at_ = 0;
};

TEST_F(Vst3PluginTest, StateCrossesStreamsThatMoveAFewBytesAtATime) {
    Vst3Instance instance(module, 0);
    TricklingStream in(chunkOf(oddControls()));
    ASSERT_EQ(instance.component().setState(&in), kResultOk);
    TricklingStream out({});
    ASSERT_EQ(instance.component().getState(&out), kResultOk);
    EXPECT_EQ(out.bytes(), chunkOf(oddControls()));
}

TEST_F(Vst3PluginTest, UnknownParametersAndNonFiniteValuesChangeNothing) {
    Vst3Instance instance(module, 0);
    setControls(instance, oddControls());
    IEditController& controller = instance.controller();
    EXPECT_NE(controller.setParamNormalized(8, 0.9), kResultOk);
    EXPECT_NE(controller.setParamNormalized(0xFFFFFFFFu, 0.9), kResultOk);
    // 1e300 is finite as a double but too large for the 32-bit float that a control is stored in,
    // so it is refused like an infinity.
    for (const double value : {std::nan(""), double(INFINITY), -double(INFINITY), 1e300})
        EXPECT_NE(controller.setParamNormalized(4, value), kResultOk);
    // Reading an unknown id gives 0.0, since this call has no way to report an error.
    EXPECT_EQ(controller.getParamNormalized(8), 0.0);

    // The same through a block's parameter changes.
    instance.prepare(48000.0, 64, SampleSize::Bits32);
    ParameterChanges changes;
    // The first two points have ids past the last control and the other two have known ids with
    // values that are not finite. The block itself must still succeed, and the bad points are
    // dropped without a sign.
    changes.add(8, 0, 0.9);
    changes.add(0x7FFFFFFFu, 3, 0.9);
    changes.add(2, 0, std::nan(""));
    changes.add(5, 0, double(INFINITY));
    StereoBlock<float> block(64);
    EXPECT_EQ(instance.process(SampleSize::Bits32, block.inputs(), block.outputs(), 64, &changes),
              kResultOk);
    EXPECT_EQ(instance.componentState(), chunkOf(oddControls()));
}

// Values outside 0..1 are stored as the VST plug-in's setParameter stores
// them: narrowed to 32 bits, not clamped.
TEST_F(Vst3PluginTest, ValuesAreNarrowedNotClamped) {
    Vst3Instance instance(module, 0);
    // 1.5 is exact in 32 bits and comes back unchanged, beyond 1 as it is. 0.1 is not, and comes
    // back as the double nearest the stored float, about 0.1000000015.
    ASSERT_EQ(instance.controller().setParamNormalized(2, 1.5), kResultOk);
    ASSERT_EQ(instance.controller().setParamNormalized(3, 0.1), kResultOk);
    EXPECT_EQ(instance.parameterValue(2), 1.5);
    EXPECT_EQ(instance.parameterValue(3), double(0.1f));
}

TEST_F(Vst3PluginTest, OnlyStereoInAndOutIsAccepted) {
    Vst3Instance instance(module, 0);
    IAudioProcessor& processor = instance.processor();
    const SpeakerArrangement mono = kSpeakerL, surround = 0x3F;
    struct Case {
        const char* what;
        std::vector<SpeakerArrangement> inputs, outputs;
    };
    const Case refused[] = {{"mono", {mono}, {mono}},
                            {"stereo to mono", {kStereo}, {mono}},
                            {"5.1", {surround}, {surround}},
                            {"two input buses", {kStereo, kStereo}, {kStereo}},
                            {"no buses", {}, {}}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Copies, because setBusArrangements takes pointers it could write through and the cases
        // are const.
        auto inputs = c.inputs, outputs = c.outputs;
        EXPECT_EQ(processor.setBusArrangements(inputs.data(), int32(inputs.size()), outputs.data(),
                                               int32(outputs.size())),
                  kResultFalse);
    }
    // The counts claim one bus on each side while the lists are null, so the lists must be checked
    // before they are read.
    EXPECT_EQ(processor.setBusArrangements(nullptr, 1, nullptr, 1), kResultFalse);
    for (const BusDirection direction : {kInput, kOutput}) {
        SpeakerArrangement arrangement = 0;
        // Asked after all the refusals, so it also shows that none of them changed the
        // arrangement. The variable starts at 0 and has to be written to become stereo.
        EXPECT_EQ(processor.getBusArrangement(direction, 0, arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereo);
        EXPECT_NE(processor.getBusArrangement(direction, 1, arrangement), kResultOk);
    }
    BusInfo info{};
    // Each side has one audio bus, so index 1 is past the end. There is no event bus, so even
    // index 0 is refused for events.
    EXPECT_NE(instance.component().getBusInfo(kAudio, kInput, 1, info), kResultOk);
    EXPECT_NE(instance.component().getBusInfo(kEvent, kInput, 0, info), kResultOk);
    EXPECT_EQ(instance.component().getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(processor.canProcessSampleSize(2), kResultFalse);
    EXPECT_EQ(processor.getLatencySamples(), 0u);
}

// Blocks a host should never send are refused and leave the output alone.
TEST_F(Vst3PluginTest, BlocksWithoutAStereoPairAreRefused) {
    Vst3Instance instance(module, 0);
    instance.prepare(48000.0, 32, SampleSize::Bits32);
    StereoBlock<float> block(32);
    // The left channel is real and just the right one is missing, so looking at the first pointer
    // alone would not be enough.
    float* nullChannels[2] = {block.left.data(), nullptr};
    struct Case {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to. That is why the
        // list with the missing channel is handed in as an argument.
        void (*spoil)(ProcessData&, AudioBusBuffers&, AudioBusBuffers&, float** nulls);
    };
    const Case cases[] = {
        {"null input buses",
         [](ProcessData& d, AudioBusBuffers&, AudioBusBuffers&, float**) { d.inputs = nullptr; }},
        {"no output bus",
         [](ProcessData& d, AudioBusBuffers&, AudioBusBuffers&, float**) { d.numOutputs = 0; }},
        {"mono input",
         [](ProcessData&, AudioBusBuffers& in, AudioBusBuffers&, float**) { in.numChannels = 1; }},
        {"null channel list", [](ProcessData&, AudioBusBuffers&, AudioBusBuffers& out,
                                 float**) { out.channelBuffers32 = nullptr; }},
        {"null channel", [](ProcessData&, AudioBusBuffers& in, AudioBusBuffers&,
                            float** nulls) { in.channelBuffers32 = nulls; }},
        {"unknown sample size", [](ProcessData& d, AudioBusBuffers&, AudioBusBuffers&,
                                   float**) { d.symbolicSampleSize = 7; }},
        {"negative frames",
         [](ProcessData& d, AudioBusBuffers&, AudioBusBuffers&, float**) { d.numSamples = -5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built again for each case, so one fault does not carry over into the next.
        AudioBusBuffers in{}, out{};
        in.numChannels = out.numChannels = 2;
        // StereoBlock hands out untyped pointers that may not be changed, while the bus wants
        // float**, so both casts are needed.
        in.channelBuffers32 = reinterpret_cast<float**>(const_cast<void**>(block.inputs()));
        out.channelBuffers32 = reinterpret_cast<float**>(const_cast<void**>(block.outputs()));
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = 32;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        // Comes last, so that a valid block differs from the tested one by a single field.
        c.spoil(data, in, out, nullChannels);
        EXPECT_NE(instance.processor().process(data), kResultOk);
        // -7 is the value StereoBlock fills its outputs with. The block is shared by the cases, so
        // a sample written in one stays visible.
        for (float sample : block.outLeft)
            ASSERT_EQ(sample, -7.0f);
    }
}

// However a host places points inside a block, each takes effect from its
// own frame: the block is cut at every point, in frame order, and each piece
// runs with the controls at its start, as the CLAP plug-in cuts at events.
TEST_F(Vst3PluginTest, ChangesInsideABlockTakeEffectAtTheirFrames) {
    constexpr uint32_t kFrames = 200;
    constexpr double kRate = 44100.0;
    std::srand(77);
    Vst3Instance instance(module, 0);
    instance.prepare(kRate, kFrames, SampleSize::Bits64);
    // The reference engine is reset with numbers from std::rand. Seeding again restarts the
    // sequence, so it draws the same numbers that were available while the instance was made and
    // prepared. Keep the instance's setup between the two seeds.
    std::srand(77);
    StereoEngine reference;
    resetStereoEngine(reference, std::rand);

    ParameterChanges changes;
    // The points are not added in frame order: frame 150 comes first and frame 0 last.
    changes.add(0, 150, 0.9); // High, late in the block
    changes.add(6, 10, 0.2);  // LMidF, three points
    changes.add(6, 90, 0.45);
    changes.add(6, 199, 0.8);
    changes.add(3, 0, 0.0);
    // Where the pieces start, and the change due there.
    const struct {
        uint32_t start;
        int32_t parameter;
        // A float, because the plug-in narrows a point's double to 32 bits: 0.9 then becomes the
        // same value as 0.9f.
        float value;
    } pieces[] = {{0, 3, 0.0f}, {10, 6, 0.2f}, {90, 6, 0.45f}, {150, 0, 0.9f}, {199, 6, 0.8f}};
    ControlSet controls = defaultControls();
    // Both blocks hold the same tone, since the fill depends on the frame index alone.
    StereoBlock<double> block(kFrames), expected(kFrames);
    ASSERT_EQ(
        instance.process(SampleSize::Bits64, block.inputs(), block.outputs(), kFrames, &changes),
        kResultOk);
    for (size_t p = 0; p < std::size(pieces); ++p) {
        // The pieces are 10, 80, 60, 49 and 1 frames long, 200 together. The last one checks a
        // change that falls on the final frame.
        const uint32_t start = pieces[p].start;
        const uint32_t end = p + 1 < std::size(pieces) ? pieces[p + 1].start : kFrames;
        // The controls are kept from piece to piece, so each runs with the changes made so far and
        // not just its own.
        controls.value[pieces[p].parameter] = pieces[p].value;
        // Shifted to the start of the piece. The same engine runs through all the pieces in order,
        // so what it remembers of the signal carries over the cuts.
        const double* in[2] = {expected.left.data() + start, expected.right.data() + start};
        double* out[2] = {expected.outLeft.data() + start, expected.outRight.data() + start};
        processStereoDouble(reference, controls, kRate, in, out, int32_t(end - start));
    }
    // Compared by bits, not within a tolerance, so a cut one frame off or a value rounded
    // differently can show.
    EXPECT_TRUE(bitsEqual(block.outLeft, expected.outLeft));
    EXPECT_TRUE(bitsEqual(block.outRight, expected.outRight));

    // The next block runs on with every parameter's last value.
    StereoBlock<double> next(kFrames), nextExpected(kFrames);
    // No change list this time, so the sound depends on what the instance kept from the block
    // before.
    ASSERT_EQ(instance.process(SampleSize::Bits64, next.inputs(), next.outputs(), kFrames, nullptr),
              kResultOk);
    const double* in[2] = {nextExpected.left.data(), nextExpected.right.data()};
    double* out[2] = {nextExpected.outLeft.data(), nextExpected.outRight.data()};
    processStereoDouble(reference, controls, kRate, in, out, int32_t(kFrames));
    EXPECT_TRUE(bitsEqual(next.outLeft, nextExpected.outLeft));
}

// A block of no frames only delivers parameter changes (a host's flush).
TEST_F(Vst3PluginTest, EmptyBlockDeliversParameterChanges) {
    Vst3Instance instance(module, 0);
    instance.prepare(48000.0, 16, SampleSize::Bits32);
    ParameterChanges changes;
    changes.add(1, 0, 0.25);
    // Zeroed, so it has no frames, no buses and no buffers. A block with frames is refused without
    // its buses, but this one must succeed and still store the change.
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.inputParameterChanges = &changes;
    EXPECT_EQ(instance.processor().process(data), kResultOk);
    EXPECT_EQ(instance.parameterValue(1), 0.25);
}

} // namespace
} // namespace sorvel::test
