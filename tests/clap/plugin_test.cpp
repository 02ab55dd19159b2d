// Sorvel.clap driven in this process through the CLAP host library: the
// factory, the parameters as hosts list and show them, and the saved state.
#include "plugin_shared/state_chunk.h"
#include "tools/claphost/clap_instance.h"
#include "tools/vsthost/host_error.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

using claphost::ClapInstance;
using claphost::ClapLibrary;
using claphost::EventList;

std::vector<unsigned char> chunkOf(const ControlSet& controls) {
    unsigned char chunk[plugin_shared::kStateChunkBytes];
    plugin_shared::encodeStateChunk(controls, chunk);
    return {chunk, chunk + sizeof chunk};
}

ControlSet oddControls() {
    return {{0.1f, 0.7f, 1e-9f, std::nextafter(1.0f, 0.0f), 0.0f, 1.0f, 0.33333334f,
             std::nextafter(0.5f, 1.0f)}};
}

void setControls(ClapInstance& instance, const ControlSet& controls) {
    EventList events;
    for (uint32_t i = 0; i < 8; ++i)
        events.addParameterValue(0, i, double(controls.value[i]));
    instance.flushParameters(events);
}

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
    EXPECT_THROW(instance.parameterValue(8), vsthost::HostError);
}

TEST_F(ClapPluginTest, DisplayTextsAreTheVstPluginsTexts) {
    ClapInstance instance(library, 0);
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.500000"},     {0.7, "0.699999"}, {1.5, "1.500000"},          {-1.0, "-1.00000"},
        {123.456, "123.4560"}, {1e9, "Huge!"},    {std::nan(""), "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(instance.valueText(0, c.value), c.text);
    }
    EXPECT_EQ(instance.valueText(8, 0.5), "");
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

TEST_F(ClapPluginTest, StateRoundTripsEveryControlBitForBit) {
    std::vector<unsigned char> saved;
    {
        ClapInstance source(library, 0);
        EXPECT_EQ(source.saveState(), chunkOf(defaultControls()));
        setControls(source, oddControls());
        saved = source.saveState();
        EXPECT_EQ(saved, chunkOf(oddControls()));
    }
    ClapInstance target(library, 0);
    ASSERT_TRUE(target.loadState(saved));
    EXPECT_EQ(target.saveState(), saved);
}

TEST_F(ClapPluginTest, StateOutOfRangeIsClampedAsTheVstChunkIs) {
    ClapInstance instance(library, 0);
    ControlSet stored = defaultControls();
    stored.value[0] = -0.5f;
    stored.value[1] = 2.0f;
    ASSERT_TRUE(instance.loadState(chunkOf(stored)));
    ControlSet expected = stored;
    expected.value[0] = 0.0f;
    expected.value[1] = 1.0f;
    EXPECT_EQ(instance.saveState(), chunkOf(expected));
}

// A NaN or an infinity, in saved state or in a parameter event, never reaches
// the controls.
TEST_F(ClapPluginTest, NonFiniteValuesAreRefusedWithTheControlsUnchanged) {
    const float damaged[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const float value : damaged) {
        SCOPED_TRACE(value);
        ClapInstance instance(library, 0);
        setControls(instance, oddControls());
        ControlSet stored = defaultControls();
        stored.value[7] = value;
        EXPECT_FALSE(instance.loadState(chunkOf(stored)));
        EventList events;
        events.addParameterValue(0, 3, double(value));
        instance.flushParameters(events);
        EXPECT_EQ(instance.saveState(), chunkOf(oddControls()));
    }
}

TEST_F(ClapPluginTest, MalformedStateIsRefusedWithTheControlsUnchanged) {
    const size_t sizes[] = {0, 4, 31, 33, 64};
    for (size_t size : sizes) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        ClapInstance instance(library, 0);
        setControls(instance, oddControls());
        EXPECT_FALSE(instance.loadState(std::vector<unsigned char>(size, 0x3f)));
        EXPECT_EQ(instance.saveState(), chunkOf(oddControls()));
    }
}

TEST_F(ClapPluginTest, IgnoresValuesForUnknownParameters) {
    ClapInstance instance(library, 0);
    EventList events;
    events.addParameterValue(0, 8, 0.9);
    events.addParameterValue(0, clapabi::kInvalidId, 0.9);
    instance.flushParameters(events);
    EXPECT_EQ(instance.saveState(), chunkOf(defaultControls()));
}

} // namespace
} // namespace sorvel::test
