// The CLAP entry, version and plug-in factory, declared from the published
// CLAP 1.x ABI (plain C layouts; identifiers and constants as published).
#pragma once

#include <cstdint>

namespace clapabi {

struct Version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The version this layer declares; hosts accept plug-ins of any 1.x.
inline constexpr Version kVersion = {1, 1, 0};

inline bool versionIsCompatible(const Version& v) {
    return v.major >= 1;
}

struct Host;
struct Plugin;

struct PluginDescriptor {
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

struct PluginFactory {
    uint32_t (*getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory, uint32_t index);
    const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host,
                                  const char* pluginId);
};

// The library exports one object of this type named `clap_entry`.
inline constexpr char kEntrySymbol[] = "clap_entry";

struct PluginEntry {
    Version clapVersion;
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory)(const char* factoryId);
};

} // namespace clapabi
