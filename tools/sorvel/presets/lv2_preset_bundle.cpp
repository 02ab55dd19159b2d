/*
 * Turns a Preset into the Turtle files of an LV2 bundle and reads such a bundle back. Saving
 * composes the text itself and writes the preset file, then the manifest that points to it.
 * Loading hands the folder to a lilv world, picks the one preset that applies to this plug-in, has
 * lilv build a state from it and collects the port values through a callback. Those values are
 * matched to controls by symbol and passed through the plug-in's state chunk code. Refusals on
 * either path are thrown as CommandError.
 */
#include "tools/sorvel/presets/lv2_preset_bundle.h"

#include "lv2/bundle/turtle_text.h"
#include "plugin_core/state_chunk.h"
#include "product/identity.h"
#include "product/parameters.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/whole_file.h"

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cerrno>
#include <cstring>
#include <limits.h>
#include <map>
#include <memory>
#include <stdlib.h>
#include <sys/stat.h>
#include <vector>

namespace sorvel::cli {
namespace {

constexpr char kPresetClass[] = "http://lv2plug.in/ns/ext/presets#Preset";
constexpr char kAppliesTo[] = "http://lv2plug.in/ns/lv2core#appliesTo";
constexpr char kType[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";

// Expects a path that isLv2PresetBundlePath accepted, since the last four characters are cut
// without a look: "presets/Warm.lv2/" gives "Warm", and "presets/.lv2" gives an empty name, which
// the save refuses.
std::string baseName(const std::string& folder) {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of('/');
    std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return name.substr(0, name.size() - 4); // without ".lv2"
}

struct WorldDeleter {
    void operator()(LilvWorld* world) const { lilv_world_free(world); }
};
struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
struct NodesDeleter {
    void operator()(LilvNodes* nodes) const { lilv_nodes_free(nodes); }
};
struct StateDeleter {
    void operator()(LilvState* state) const { lilv_state_free(state); }
};

// lilv needs a URID map to read a state; the numbers mean nothing here.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = *static_cast<std::vector<std::string>*>(handle);
    // An ID is the position in the list plus one, so the first URI gets 1 and a repeated URI gets
    // the same number again. LV2 keeps 0 for a URI that could not be mapped, so it must not be
    // handed out.
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return LV2_URID(i + 1);
    uris.emplace_back(uri);
    return LV2_URID(uris.size());
}

// Filled by collectPortValue through lilv's untyped user pointer; the map keeps one value for each
// port symbol.
struct PortValues {
    std::map<std::string, float> values;
    std::string unreadable; // the first port that is not a float
};

// Called back from lilv's C code, which an exception should not cross, so a bad port is only noted
// here and loadLv2PresetBundle refuses it after the walk.
void collectPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
    auto& ports = *static_cast<PortValues*>(user);
    if (size != sizeof(float)) {
        if (ports.unreadable.empty())
            ports.unreadable = symbol;
        return;
    }
    // Copied bytewise, because a void pointer promises no alignment for a float.
    float number;
    std::memcpy(&number, value, sizeof number);
    ports.values[symbol] = number;
}

[[noreturn]] void refuse(const std::string& folder, const std::string& why) {
    throw CommandError("preset '" + folder + "': " + why);
}

} // namespace

// Trailing slashes are ignored, as shells add them to folder names. The match is case-sensitive
// and needs something before the extension: "Warm.lv2/" is a bundle path, ".lv2" alone is not.
bool isLv2PresetBundlePath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed.size() > 4 && trimmed.compare(trimmed.size() - 4, 4, ".lv2") == 0;
}

void saveLv2PresetBundle(const std::string& folder, const Preset& preset, bool force) {
    const std::string name = baseName(folder);
    // The name is placed between angle brackets in the manifest, where any of these characters
    // would end or break the IRI.
    if (name.empty() || name.find_first_of("<>\"{}|\\^`") != std::string::npos)
        throw CommandError("a preset bundle needs a plain name before '.lv2': '" + folder + "'");
    // A folder that already exists is reused, and mkdir makes only the last part of the path, so a
    // missing parent is an error.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw CommandError("cannot create '" + folder + "': " + std::strerror(errno));
    // For Warm.lv2 this is Warm.ttl. The manifest names it by a relative IRI, which still resolves
    // after the folder is copied elsewhere.
    const std::string file = name + ".ttl";
    std::string manifest = lv2::presetPrefixes() + "\n";
    manifest += "<" + file + ">\n    a pset:Preset ;\n";
    manifest += "    lv2:appliesTo <" + std::string(product::kLv2Uri) + "> ;\n";
    manifest += "    rdfs:seeAlso <" + file + "> .\n";
    const std::string label = preset.name.empty() ? name : preset.name;
    // The empty IRI is the preset file itself, as hosts write user presets.
    const std::string description =
        lv2::presetPrefixes() + "\n" + lv2::presetDescription("", label, "", preset.controls);
    // The manifest goes last: if writing the preset file throws, no new manifest points to it.
    writeWholeFile(folder + "/" + file, description, force);
    writeWholeFile(folder + "/manifest.ttl", manifest, force);
}

Preset loadLv2PresetBundle(const std::string& folder) {
    char resolved[PATH_MAX];
    // A file URI needs an absolute path; this call also reports a missing folder before lilv is
    // involved.
    if (realpath(folder.c_str(), resolved) == nullptr)
        refuse(folder, std::strerror(errno));
    // Declared before the nodes and the state, and so destroyed after them, as lilv objects must
    // be freed before their world.
    std::unique_ptr<LilvWorld, WorldDeleter> world(lilv_world_new());
    const auto uri = [&world](const char* text) {
        return std::unique_ptr<LilvNode, NodeDeleter>(lilv_new_uri(world.get(), text));
    };
    // The slash is put back because realpath drops it and LV2 bundle URIs end in one.
    const std::unique_ptr<LilvNode, NodeDeleter> bundle(
        lilv_new_file_uri(world.get(), nullptr, (std::string(resolved) + "/").c_str()));
    lilv_world_load_bundle(world.get(), bundle.get());

    const auto presetClass = uri(kPresetClass), type = uri(kType), appliesTo = uri(kAppliesTo);
    const auto plugin = uri(product::kLv2Uri);
    // The null subject is a wildcard: the result is every subject the loaded data types as a
    // preset.
    const std::unique_ptr<LilvNodes, NodesDeleter> presets(
        lilv_world_find_nodes(world.get(), nullptr, type.get(), presetClass.get()));
    const LilvNode* chosen = nullptr;
    LILV_FOREACH(nodes, i, presets.get()) {
        // Borrowed from the presets collection, so chosen is valid only while that collection
        // lives.
        const LilvNode* candidate = lilv_nodes_get(presets.get(), i);
        if (!lilv_world_ask(world.get(), candidate, appliesTo.get(), plugin.get()))
            continue;
        if (chosen != nullptr)
            refuse(folder, "the bundle holds more than one preset of Sorvel");
        chosen = candidate;
    }
    if (chosen == nullptr)
        refuse(folder, "no preset of Sorvel (" + std::string(product::kLv2Uri) + ") in the bundle");

    // So far only the manifest has been read. This follows its rdfs:seeAlso to the file with the
    // port values, without which the state would have none.
    lilv_world_load_resource(world.get(), chosen);
    std::vector<std::string> uris;
    LV2_URID_Map map = {&uris, mapUri};
    const std::unique_ptr<LilvState, StateDeleter> state(
        lilv_state_new_from_world(world.get(), &map, chosen));
    if (!state)
        refuse(folder, "lilv cannot read the preset");
    PortValues ports;
    lilv_state_emit_port_values(state.get(), collectPortValue, &ports);
    if (!ports.unreadable.empty())
        refuse(folder, "port '" + ports.unreadable + "' holds no 32-bit float");

    Preset preset{lilv_state_get_label(state.get()) ? lilv_state_get_label(state.get()) : "",
                  defaultControls()};
    // Starts from the defaults, so a control the bundle does not mention keeps its default.
    ControlSet read = defaultControls();
    for (const auto& [symbol, value] : ports.values) {
        int32_t index = -1;
        for (int32_t i = 0; i < kNumParameters; ++i)
            if (lv2::controlSymbol(i) == symbol)
                index = i;
        if (index < 0)
            refuse(folder, "'" + symbol + "' is not a control of Sorvel");
        read.value[index] = value;
    }
    // Through the plug-in's own chunk rule: clamped, or refused when not finite.
    unsigned char chunk[plugin_core::kStateChunkBytes];
    plugin_core::encodeStateChunk(read, chunk);
    if (!plugin_core::decodeStateChunk(chunk, preset.controls))
        refuse(folder, "a control value is not finite");
    return preset;
}

} // namespace sorvel::cli
