// The CLAP plug-in and host records, from the published CLAP 1.x ABI.
#pragma once

#include "clap/abi/entry.h"

#include <cstdint>

namespace clapabi {

// Declared only, as the records here hold nothing but pointers to it; code that reads its fields
// needs process.h.
struct Process;

using ProcessStatus = int32_t;
inline constexpr ProcessStatus kProcessError = 0;
inline constexpr ProcessStatus kProcessContinue = 1;
inline constexpr ProcessStatus kProcessContinueIfNotQuiet = 2;
inline constexpr ProcessStatus kProcessTail = 3;
inline constexpr ProcessStatus kProcessSleep = 4;

// A table of C function pointers that the host calls directly, each taking the record itself as
// first argument. The order and types of the fields are the binary interface, so they must not be
// rearranged.
struct Plugin {
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init)(const Plugin* plugin);
    void (*destroy)(const Plugin* plugin);
    bool (*activate)(const Plugin* plugin, double sampleRate, uint32_t minFrames,
                     uint32_t maxFrames);
    void (*deactivate)(const Plugin* plugin);
    bool (*startProcessing)(const Plugin* plugin);
    void (*stopProcessing)(const Plugin* plugin);
    void (*reset)(const Plugin* plugin);
    ProcessStatus (*process)(const Plugin* plugin, const Process* process);
    // The result is untyped: the id decides which struct the caller casts it to, for instance
    // "clap.params" to PluginParams.
    const void* (*getExtension)(const Plugin* plugin, const char* id);
    void (*onMainThread)(const Plugin* plugin);
};

// The mirror image of Plugin: filled in by the host, called by the plug-in.
struct Host {
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*getExtension)(const Host* host, const char* extensionId);
    void (*requestRestart)(const Host* host);
    void (*requestProcess)(const Host* host);
    void (*requestCallback)(const Host* host);
};

} // namespace clapabi
