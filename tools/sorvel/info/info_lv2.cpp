// `sorvel info --lv2 BUNDLE|URI`: an LV2 plug-in as lilv, the library most
// LV2 hosts use, reads its description: identity, class and every port.
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"

#include <lilv/lilv.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace sorvel::cli {
namespace {

// Frees the world and with it the plug-ins, ports and other data lilv keeps there. Pointers
// obtained from it must not be used afterwards, and owned nodes must be freed before it.
struct WorldDeleter {
    void operator()(LilvWorld* world) const { lilv_world_free(world); }
};
// For nodes that lilv hands to the caller, such as names, range values and new URIs. Symbols,
// plug-in URIs and class labels stay lilv's own and must not be wrapped in a Node.
struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using World = std::unique_ptr<LilvWorld, WorldDeleter>;
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

// Tried in this order, and the first that exists is used. Each ends in a slash, as lilv expects of
// a bundle folder.
const char* const kCoreVocabularyBundles[] = {"/usr/lib/lv2/core.lv2/",
                                              "/usr/local/lib/lv2/core.lv2/"};

// Follows symbolic links. A failed stat counts as no folder, which is how a plug-in URI ends up on
// the lookup by URI.
bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The string is copied, so the result outlives the node; a missing node becomes an empty string.
std::string text(const LilvNode* node) {
    return node != nullptr ? lilv_node_as_string(node) : "";
}

// Control is tested before audio, and a port of neither type is "other". The direction rests on
// the input class alone: a port without it is shown as an output, so an audio port that is no
// input reads "audio output".
std::string portKind(LilvWorld* world, const LilvPlugin* plugin, const LilvPort* port) {
    auto is = [&](const char* uri) {
        const Node node(lilv_new_uri(world, uri));
        return lilv_port_is_a(plugin, port, node.get());
    };
    const std::string type = is(LV2_CORE__ControlPort) ? "control"
                             : is(LV2_CORE__AudioPort) ? "audio"
                                                       : "other";
    return type + (is(LV2_CORE__InputPort) ? " input" : " output");
}

// Gives an empty string for a missing or non-numeric node, which leaves the table column blank. %g
// keeps six significant digits: 0.25 stays "0.25", while 1234567.0 becomes "1.23457e+06".
std::string number(const LilvNode* node) {
    char value[32] = "";
    if (node != nullptr && lilv_node_is_float(node))
        std::snprintf(value, sizeof value, "%g", double(lilv_node_as_float(node)));
    else if (node != nullptr && lilv_node_is_int(node))
        std::snprintf(value, sizeof value, "%d", lilv_node_as_int(node));
    return std::string(value);
}

// A number, or null when the description gives none.
nlohmann::ordered_json jsonNumber(const LilvNode* node) {
    // Floats and integers are kept apart so that an integer in the description stays an integer in
    // the JSON.
    if (node != nullptr && lilv_node_is_float(node))
        return double(lilv_node_as_float(node));
    if (node != nullptr && lilv_node_is_int(node))
        return lilv_node_as_int(node);
    return nullptr;
}

// Copies everything into JSON values, so the result stays valid after the world is freed.
nlohmann::ordered_json describePlugin(LilvWorld* world, const LilvPlugin* plugin) {
    const Node name(lilv_plugin_get_name(plugin));
    const Node author(lilv_plugin_get_author_name(plugin));
    nlohmann::ordered_json ports = nlohmann::ordered_json::array();
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const Node portName(lilv_port_get_name(plugin, port));
        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        // lilv_port_get_range hands over new nodes. The array frees them at the end of each pass,
        // so the plain pointers stay usable until then; wrapping a null is harmless, as unique_ptr
        // does not call its deleter for one.
        const Node owned[] = {Node(defaultValue), Node(minimum), Node(maximum)};
        ports.push_back({{"index", i},
                         {"symbol", text(lilv_port_get_symbol(plugin, port))},
                         {"name", text(portName.get())},
                         {"kind", portKind(world, plugin, port)},
                         {"minimum", jsonNumber(minimum)},
                         {"maximum", jsonNumber(maximum)},
                         {"default", jsonNumber(defaultValue)}});
    }
    return {{"uri", text(lilv_plugin_get_uri(plugin))},
            {"name", text(name.get())},
            {"author", text(author.get())},
            {"class", text(lilv_plugin_class_get_label(lilv_plugin_get_class(plugin)))},
            {"binary", text(lilv_plugin_get_library_uri(plugin))},
            {"ports", ports}};
}

// The text counterpart of describePlugin, with the same fields; it writes each line at once
// instead of returning a value.
void printPlugin(LilvWorld* world, const LilvPlugin* plugin) {
    const Node name(lilv_plugin_get_name(plugin));
    const Node author(lilv_plugin_get_author_name(plugin));
    std::printf("plugin uri:   %s\n", text(lilv_plugin_get_uri(plugin)).c_str());
    std::printf("name:         %s\n", text(name.get()).c_str());
    std::printf("author:       %s\n", text(author.get()).c_str());
    std::printf("class:        %s\n",
                text(lilv_plugin_class_get_label(lilv_plugin_get_class(plugin))).c_str());
    std::printf("binary:       %s\n", text(lilv_plugin_get_library_uri(plugin)).c_str());
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::printf("ports:        %u\n", count);
    std::printf("  %5s  %-12s %-24s %-15s %10s %10s %10s\n", "index", "symbol", "name", "kind",
                "minimum", "maximum", "default");
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const Node portName(lilv_port_get_name(plugin, port));
        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        // Owns the three range nodes until the row below is printed.
        const Node owned[] = {Node(defaultValue), Node(minimum), Node(maximum)};
        std::printf("  %5u  %-12s %-24s %-15s %10s %10s %10s\n", i,
                    text(lilv_port_get_symbol(plugin, port)).c_str(), text(portName.get()).c_str(),
                    portKind(world, plugin, port).c_str(), number(minimum).c_str(),
                    number(maximum).c_str(), number(defaultValue).c_str());
    }
}

// A folder is read as one bundle (with the installed LV2 core vocabulary, which
// names the plug-in classes); anything else is a plug-in URI found through
// LV2_PATH or the standard folders.
void forEachLv2Plugin(const std::string& bundleOrUri,
                      const std::function<void(LilvWorld*, const LilvPlugin*)>& visit) {
    // Declared before `bundle` so that it is destroyed after it: a node must not outlive its
    // world. The world and plug-in passed to `visit` are valid only during this call.
    const World world(lilv_world_new());
    const LilvPlugins* plugins = nullptr;
    Node bundle;
    if (isFolder(bundleOrUri)) {
        std::string folder = bundleOrUri;
        // lilv wants a bundle URI that ends in a slash, and the comparison with each plug-in's
        // bundle URI below needs the same form. back() has a character to read, since stat fails
        // on an empty path.
        if (folder.back() != '/')
            folder += '/';
        bundle.reset(lilv_new_file_uri(world.get(), nullptr, folder.c_str()));
        // The core vocabulary alone names the plug-in classes; loading
        // every installed bundle could shadow this one with an installed copy.
        for (const char* core : kCoreVocabularyBundles) {
            if (!isFolder(core))
                continue;
            const Node coreBundle(lilv_new_file_uri(world.get(), nullptr, core));
            lilv_world_load_bundle(world.get(), coreBundle.get());
            break;
        }
        // Reads the specifications found in bundles loaded so far, and the plug-in classes come
        // from that data, so the core vocabulary has to be loaded before these two calls.
        lilv_world_load_specifications(world.get());
        lilv_world_load_plugin_classes(world.get());
        lilv_world_load_bundle(world.get(), bundle.get());
    } else {
        lilv_world_load_all(world.get());
    }
    plugins = lilv_world_get_all_plugins(world.get());
    int shown = 0;
    LILV_FOREACH(plugins, it, plugins) {
        const LilvPlugin* plugin = lilv_plugins_get(plugins, it);
        // A set `bundle` marks folder mode: every plug-in of that bundle is wanted, and there may
        // be several. Otherwise the argument has to equal the plug-in's URI exactly.
        const bool wanted = bundle
                                ? lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), bundle.get())
                                : bundleOrUri == text(lilv_plugin_get_uri(plugin));
        if (!wanted)
            continue;
        ++shown;
        visit(world.get(), plugin);
    }
    // Reached with nothing visited, so neither printer has written anything when this is thrown.
    if (shown == 0)
        throw CommandError(bundleOrUri + (bundle ? " holds no LV2 plug-in"
                                                 : " is neither an LV2 bundle folder nor the URI "
                                                   "of an installed LV2 plug-in"));
}

} // namespace

// Prints each plug-in as it is visited; `first` puts an empty line between plug-ins but not before
// the first.
void printLv2Info(const std::string& bundleOrUri) {
    bool first = true;
    forEachLv2Plugin(bundleOrUri, [&first](LilvWorld* world, const LilvPlugin* plugin) {
        std::printf(first ? "" : "\n");
        first = false;
        printPlugin(world, plugin);
    });
}

// Collects all plug-ins before printing, so the output is a single document and a failed lookup
// prints none. "path" repeats the argument as given, even when it is a URI.
void printLv2Json(const std::string& bundleOrUri) {
    nlohmann::ordered_json plugins = nlohmann::ordered_json::array();
    forEachLv2Plugin(bundleOrUri, [&plugins](LilvWorld* world, const LilvPlugin* plugin) {
        plugins.push_back(describePlugin(world, plugin));
    });
    printJson({{"kind", "lv2"}, {"path", bundleOrUri}, {"plugins", plugins}});
}

} // namespace sorvel::cli
