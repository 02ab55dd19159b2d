// Sorvel.clap driven in this process through the CLAP host library: what
// every format keeps (tests/support/plugin_conformance.h: state, refused
// values, display texts, renders) through CLAP's adapter, and what is CLAP's
// own: the factory, the parameters as hosts list them, text to value.
#include "tests/support/plugin_conformance.h"
#include "tools/claphost/clap_instance.h"
#include "tools/hostcore/host_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

struct ClapFormat : FormatTraits {
    static constexpr bool kShowsUnits = true;
    class Instance {
    public:
        Instance() : library_(SORVEL_CLAP_FILE), instance_(library_, 0) {}

        void setControl(uint32_t index, double value) {
            claphost::EventList events;
            events.addParameterValue(0, index, value);
            instance_.flushParameters(events);
        }
        std::vector<unsigned char> saveState() { return instance_.saveState(); }
        bool loadState(const std::vector<unsigned char>& bytes) {
            return instance_.loadState(bytes);
        }
        std::string valueText(uint32_t index, double value) {
            return instance_.valueText(index, value);
        }
        bool valueFromText(uint32_t index, const std::string& text, double& value) {
            return instance_.valueFromText(index, text, value);
        }
        void prepare() {
            instance_.activate(kConformanceRate, 4096);
            instance_.startProcessing();
        }
        void process(const float* left, const float* right, float* outLeft, float* outRight,
                     uint32_t frames) {
            instance_.process(claphost::SampleSize::Bits32,
                              {const_cast<float*>(left), const_cast<float*>(right)},
                              {outLeft, outRight}, frames, claphost::EventList());
        }

    private:
        claphost::ClapLibrary library_;
        claphost::ClapInstance instance_;
    };
};

// The name generator is spelled out because clang's pedantic check, which the
// fuzzing build applies, refuses an empty variadic argument.
INSTANTIATE_TYPED_TEST_SUITE_P(Clap, PluginConformance, ClapFormat,
                               ::testing::internal::DefaultNameGenerator);

using claphost::ClapInstance;
using claphost::ClapLibrary;

class ClapPluginTest : public ::testing::Test {
protected:
    ClapLibrary library{SORVEL_CLAP_FILE};
};

TEST_F(ClapPluginTest, FactoryMakesOnlyOurPluginForACompatibleHost) {
    const clapabi::PluginFactory& factory = library.factory();
    EXPECT_EQ(library.pluginCount(), 1u);
    EXPECT_STREQ(library.descriptor(0).id, "quellbrook.sorvel");
    EXPECT_EQ(factory.getPluginDescriptor(&factory, 1), nullptr);
    EXPECT_EQ(library.entry().getFactory("clap.plugin-factory.other"), nullptr);

    clapabi::Host host{};
    host.clapVersion = clapabi::kVersion;
    EXPECT_EQ(factory.createPlugin(&factory, &host, "quellbrook.other"), nullptr);
    host.clapVersion = {0, 9, 0};
    EXPECT_EQ(factory.createPlugin(&factory, &host, "quellbrook.sorvel"), nullptr);
}

TEST_F(ClapPluginTest, ParametersMirrorTheVstPlugin) {
    ClapInstance instance(library, 0);
    const char* const names[] = {"High",  "HMid",  "LMid",  "Bass",
                                 "HighF", "HMidF", "LMidF", "BassF"};
    ASSERT_EQ(instance.parameters().size(), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        const claphost::ParameterInfo& p = instance.parameters()[i];
        EXPECT_EQ(p.id, i);
        EXPECT_EQ(p.name, names[i]);
        EXPECT_EQ(p.flags, clapabi::kParamIsAutomatable);
        EXPECT_EQ(p.minValue, 0.0);
        EXPECT_EQ(p.maxValue, 1.0);
        EXPECT_EQ(p.defaultValue, 0.5);
        EXPECT_EQ(instance.parameterValue(i), 0.5);
    }
    EXPECT_THROW(instance.parameterValue(8), hostcore::HostError);
}

// A host without clap.params still gets an instance, and its texts (the
// typed-text rules are the conformance suite's).
TEST_F(ClapPluginTest, TextToValueWorksForAHostWithoutExtensions) {
    clapabi::Host host{};
    host.clapVersion = clapabi::kVersion;
    const clapabi::Plugin* plugin =
        library.factory().createPlugin(&library.factory(), &host, "quellbrook.sorvel");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* p =
        static_cast<const clapabi::PluginParams*>(plugin->getExtension(plugin, "clap.params"));
    const struct {
        clapabi::Id id;
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {4, "0.25", true, 0.25},  {4, "-1.5", true, 0.0},   {4, "1", true, 1.0},
        {4, ".5", true, 0.5},     {4, "", false, 0},        {4, "abc", false, 0},
        {4, "1e3", false, 0},     {4, "1.2.3", false, 0},   {0, "0 dB", true, 0.5},
        {0, "+40 dB", true, 1.0}, {0, "-40 dB", true, 0.0}, {8, "0.5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        double value = -7.0;
        EXPECT_EQ(p->textToValue(plugin, c.id, c.text, &value), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }
    // With no host extension to tell, a state still loads.
    struct Source {
        std::vector<unsigned char> bytes;
        size_t at = 0;
    } source{chunkOf(oddControls())};
    const clapabi::InputStream stream{
        &source, [](const clapabi::InputStream* self, void* buffer, uint64_t size) -> int64_t {
            auto& from = *static_cast<Source*>(self->ctx);
            const size_t count = std::min<size_t>(size_t(size), from.bytes.size() - from.at);
            std::memcpy(buffer, from.bytes.data() + from.at, count);
            from.at += count;
            return int64_t(count);
        }};
    const auto* state =
        static_cast<const clapabi::PluginState*>(plugin->getExtension(plugin, "clap.state"));
    EXPECT_TRUE(state->load(plugin, &stream));
    double value = 0.0;
    ASSERT_TRUE(p->getValue(plugin, 7, &value));
    EXPECT_EQ(value, double(oddControls().value[7]));
    plugin->destroy(plugin);
}

// After a state load the values changed outside process: the plug-in asks
// the host's clap.params to read them again, or the host's sliders, all a
// user sees of Sorvel, keep showing the values from before.
TEST_F(ClapPluginTest, LoadedStateAsksTheHostToRescanTheValues) {
    ClapInstance instance(library, 0);
    claphost::EventList events;
    events.addParameterValue(0, 2, 0.9);
    instance.flushParameters(events);
    EXPECT_EQ(instance.shownValue(2), 0.9);
    EXPECT_TRUE(instance.rescans().empty());

    ASSERT_TRUE(instance.loadState(chunkOf(oddControls())));
    EXPECT_EQ(instance.rescans(), std::vector<uint32_t>{clapabi::kParamRescanValues});
    for (uint32_t i = 0; i < uint32_t(kNumParameters); ++i) {
        SCOPED_TRACE(kParameterTable[i].name);
        EXPECT_EQ(instance.shownValue(i), double(oddControls().value[i]));
    }
    // A refused state changed nothing: nothing to read again.
    EXPECT_FALSE(instance.loadState(std::vector<unsigned char>(31, 0x3f)));
    EXPECT_EQ(instance.rescans().size(), 1u);
}

} // namespace
} // namespace sorvel::test
