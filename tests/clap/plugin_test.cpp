// Sorvel.clap driven in this process through the CLAP host library: what
// every format keeps (tests/support/plugin_conformance.h: state, refused
// values, display texts, renders) through CLAP's adapter, and what is CLAP's
// own: the factory, the parameters as hosts list them, text to value.
#include "tests/support/plugin_conformance.h"
#include "tools/claphost/clap_instance.h"
#include "tools/hostcore/host_error.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

struct ClapFormat : FormatTraits {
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

TEST_F(ClapPluginTest, TextToValueReadsPlainDecimals) {
    // The host library has no use for text_to_value, so the plug-in record
    // is created and asked directly.
    clapabi::Host host{};
    host.clapVersion = clapabi::kVersion;
    const clapabi::Plugin* plugin =
        library.factory().createPlugin(&library.factory(), &host, "quellbrook.sorvel");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* p =
        static_cast<const clapabi::PluginParams*>(plugin->getExtension(plugin, "clap.params"));
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"0.25", true, 0.25},         {"-1.5", true, -1.5}, {"1", true, 1.0},  {".5", true, 0.5},
        {"0.699999", true, 0.699999}, {"", false, 0},       {"abc", false, 0}, {"1e3", false, 0},
        {"0.5 ", false, 0},           {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -7.0;
        EXPECT_EQ(p->textToValue(plugin, 0, c.text, &value), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }
    double value = 0.0;
    EXPECT_FALSE(p->textToValue(plugin, 8, "0.5", &value));
    plugin->destroy(plugin);
}

} // namespace
} // namespace sorvel::test
