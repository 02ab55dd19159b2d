// The bundle's description as lilv, the library most LV2 hosts use, reads
// it: a release version hosts show, the licence and the maintainer's
// addresses, commented ports with units, gains with their levels as scale
// points, a stereo group for each side, and the factory presets.
#include "product/contact.h"
#include "product/factory_presets.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace sorvel::test {
namespace {

constexpr char kPluginUri[] = "urn:quellbrook:sorvel";
constexpr char kLv2[] = "http://lv2plug.in/ns/lv2core#";
constexpr char kPortGroups[] = "http://lv2plug.in/ns/ext/port-groups#";

// plugin is borrowed from the world and not freed here. The URI nodes made by node() belong to the
// fixture, while collections that lilv returns are freed where they are used.
class Lv2Description : public ::testing::Test {
protected:
    void SetUp() override {
        world = lilv_world_new();
        // lilv wants a bundle's URI with its closing slash, since the files in it are resolved
        // against that folder.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, SORVEL_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = node(kPluginUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        // A fatal failure in SetUp skips the test body, so the tests use plugin without a null
        // check; TearDown still runs.
        ASSERT_NE(plugin, nullptr);
    }
    void TearDown() override {
        // Nodes depend on the world they were made in, so they go first.
        for (LilvNode* made : nodes)
            lilv_node_free(made);
        lilv_world_free(world);
    }

    // The fixture keeps the node until TearDown: callers pass it on and must not free it.
    LilvNode* node(const std::string& uri) {
        nodes.push_back(lilv_new_uri(world, uri.c_str()));
        return nodes.back();
    }

    // The plug-in's one value of `property`, as text ("" when absent).
    std::string pluginValue(const std::string& property) {
        // Several values also give "", so a property stated twice fails like a missing one. text
        // is a copy, because the nodes' own strings go with the collection.
        LilvNodes* values = lilv_plugin_get_value(plugin, node(property));
        const std::string text =
            lilv_nodes_size(values) == 1 ? lilv_node_as_string(lilv_nodes_get_first(values)) : "";
        lilv_nodes_free(values);
        return text;
    }

    // The one value of `property` on `subject`, as text ("" when absent).
    std::string valueOf(const LilvNode* subject, const std::string& property) {
        // The null object is the wildcard, so lilv returns what stands there as a new node for the
        // caller to free; lilv_node_free accepts null.
        LilvNode* value = lilv_world_get(world, subject, node(property), nullptr);
        const std::string text = value == nullptr ? "" : lilv_node_as_string(value);
        lilv_node_free(value);
        return text;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvNode*> nodes;
};

TEST_F(Lv2Description, IsAReleaseWithLicenceAndMaintainer) {
    // A missing version gives "", on which std::stoi throws, and the test fails there.
    const int minor = std::stoi(pluginValue(std::string(kLv2) + "minorVersion"));
    const int micro = std::stoi(pluginValue(std::string(kLv2) + "microVersion"));
    // An odd number or a minor of 0 is a development release, hidden by hosts.
    EXPECT_GT(minor, 0);
    // Minor 2 with micro 4 passes, minor 3 or micro 5 fails. 0 is even too, hence the separate
    // check above.
    EXPECT_EQ(minor % 2, 0);
    EXPECT_EQ(micro % 2, 0);
    EXPECT_EQ(pluginValue("http://usefulinc.com/ns/doap#license"), product::kLicenseUri);
    LilvNode* email = lilv_plugin_get_author_email(plugin);
    LilvNode* homepage = lilv_plugin_get_author_homepage(plugin);
    ASSERT_NE(email, nullptr);
    ASSERT_NE(homepage, nullptr);
    EXPECT_EQ(std::string(lilv_node_as_uri(email)),
              std::string("mailto:") + product::kSupportEmail);
    EXPECT_EQ(std::string(lilv_node_as_uri(homepage)), product::kHomepage);
    lilv_node_free(email);
    lilv_node_free(homepage);
}

// Ardour looks for both before it offers the plug-in's picture in the strip.
TEST_F(Lv2Description, OffersTheInlineDisplay) {
    const std::string display = "http://harrisonconsoles.com/lv2/inlinedisplay#";
    // lilv answers this from the bundle's description, without asking the plug-in's binary.
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, node(display + "interface")));
    LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
    EXPECT_TRUE(lilv_nodes_contains(optional, node(display + "queue_draw")));
    lilv_nodes_free(optional);
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    // A host has to refuse a plug-in whose required features it lacks, so queue_draw may only be
    // optional.
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
}

TEST_F(Lv2Description, ControlsHaveCommentsUnitsAndGainsTheirLevels) {
    // Ports 0 to 7 are the controls: 0 to 3 are the gains with scale points, 4 to 7 have none.
    for (uint32_t index = 0; index < 8; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        SCOPED_TRACE(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
        LilvNodes* comments =
            lilv_port_get_value(plugin, port, node("http://www.w3.org/2000/01/rdf-schema#comment"));
        ASSERT_EQ(lilv_nodes_size(comments), 1u);
        EXPECT_GT(std::strlen(lilv_node_as_string(lilv_nodes_get_first(comments))), 20u);
        lilv_nodes_free(comments);
        LilvNodes* units =
            lilv_port_get_value(plugin, port, node("http://lv2plug.in/ns/extensions/units#unit"));
        EXPECT_EQ(lilv_nodes_size(units), 1u);
        lilv_nodes_free(units);

        std::map<float, std::string> labels;
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        LILV_FOREACH(scale_points, i, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, i);
            labels[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(points);
        if (index >= 4) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        // Indexing the map adds a missing value with an empty label, so the comparison fails
        // instead of reading nothing. 0, 0.5 and 1 are exact in a float, which makes them usable
        // as keys.
        EXPECT_EQ(labels[0.0f], "-9.0 dB");
        EXPECT_EQ(labels[0.5f], "0.0 dB");
        EXPECT_EQ(labels[1.0f], "+15.2 dB");
        EXPECT_EQ(labels.size(), 9u);
    }
}

// Without a group and a designation hosts call the right channel "Discrete #2".
TEST_F(Lv2Description, AudioPortsFormAStereoGroupPerSide) {
    const std::string stereo = std::string(kPortGroups) + "StereoGroup";
    const char* const designations[] = {"left", "right", "left", "right"};
    // Index 10, for example, is the left output: its group's URI must contain "#output" and its
    // designation is designations[2], "left".
    for (uint32_t index = 8; index < 12; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        SCOPED_TRACE(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
        LilvNodes* groups =
            lilv_port_get_value(plugin, port, node(std::string(kPortGroups) + "group"));
        ASSERT_EQ(lilv_nodes_size(groups), 1u);
        const LilvNode* group = lilv_nodes_get_first(groups);
        EXPECT_NE(std::string(lilv_node_as_uri(group)).find(index < 10 ? "#input" : "#output"),
                  std::string::npos);
        // group belongs to groups, so this has to be asked before groups is freed.
        EXPECT_TRUE(lilv_world_ask(
            world, group, node("http://www.w3.org/1999/02/22-rdf-syntax-ns#type"), node(stereo)));
        lilv_nodes_free(groups);
        LilvNodes* designation =
            lilv_port_get_value(plugin, port, node(std::string(kLv2) + "designation"));
        ASSERT_EQ(lilv_nodes_size(designation), 1u);
        EXPECT_EQ(lilv_node_as_uri(lilv_nodes_get_first(designation)),
                  std::string(kPortGroups) + designations[index - 8]);
        lilv_nodes_free(designation);
    }
}

// Numbers start at 1 because LV2 reserves 0 for "no URI". The first URI gets 1, a second one gets
// 2, and the first asked again still gets 1.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = *static_cast<std::vector<std::string>*>(handle);
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return LV2_URID(i + 1);
    uris.push_back(uri);
    return LV2_URID(uris.size());
}

// lilv_state_emit_port_values calls this for each port value in the state. A value of another size
// is left out, which shows up as a count below eight.
void collectPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
    if (size == sizeof(float))
        (*static_cast<std::map<std::string, float>*>(user))[symbol] =
            *static_cast<const float*>(value);
}

TEST_F(Lv2Description, ListsTheFactoryPresetsWithTheirControls) {
    LilvNodes* presets =
        lilv_plugin_get_related(plugin, node("http://lv2plug.in/ns/ext/presets#Preset"));
    EXPECT_EQ(lilv_nodes_size(presets), size_t(product::kNumFactoryPresets));
    std::vector<std::string> uris;
    // uris lives outside the loop, so a URI keeps its number from one preset to the next.
    LV2_URID_Map map = {&uris, mapUri};
    const char* const symbols[] = {"high",  "hmid",  "lmid",  "bass",
                                   "highf", "hmidf", "lmidf", "bassf"};
    for (const product::FactoryPreset& factory : product::kFactoryPresets) {
        SCOPED_TRACE(factory.name);
        LilvNode* uri = node(std::string(kPluginUri) + "#preset-" + factory.symbol);
        ASSERT_TRUE(lilv_nodes_contains(presets, uri));
        // Loads the files the preset refers to; its label and port values may not be in the world
        // before this.
        lilv_world_load_resource(world, uri);
        EXPECT_EQ(valueOf(uri, "http://www.w3.org/2000/01/rdf-schema#label"), factory.name);
        LilvState* state = lilv_state_new_from_world(world, &map, uri);
        ASSERT_NE(state, nullptr);
        std::map<std::string, float> values;
        lilv_state_emit_port_values(state, collectPortValue, &values);
        lilv_state_free(state);
        ASSERT_EQ(values.size(), 8u);
        // symbols follows the parameter index: symbols[4], "highf", is compared with
        // controls.value[4]. The equality is exact, so the preset's text must read back as the
        // same float.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(values[symbols[i]], factory.controls.value[i]) << symbols[i];
    }
    lilv_nodes_free(presets);
}

} // namespace
} // namespace sorvel::test
