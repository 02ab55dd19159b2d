// The plug-in extensions Sorvel offers (params, state, audio-ports), from the
// published CLAP 1.x ABI.
#pragma once

#include "clap/abi/plugin.h"
#include "clap/abi/process.h"

#include <cstdint>

namespace clapabi {

inline constexpr uint32_t kNameSize = 256;
inline constexpr uint32_t kPathSize = 1024;

// --- clap.params
inline constexpr char kExtParams[] = "clap.params";

inline constexpr uint32_t kParamIsStepped = 1u << 0;
inline constexpr uint32_t kParamIsAutomatable = 1u << 5;

struct ParamInfo {
    Id id;
    uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams {
    uint32_t (*count)(const Plugin* plugin);
    bool (*getInfo)(const Plugin* plugin, uint32_t paramIndex, ParamInfo* info);
    bool (*getValue)(const Plugin* plugin, Id paramId, double* value);
    bool (*valueToText)(const Plugin* plugin, Id paramId, double value, char* buffer,
                        uint32_t capacity);
    bool (*textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

// The host's side of clap.params (the same extension id): what a plug-in asks
// of the host when parameter values change outside process, as after a
// state load. rescan and clear: main thread; requestFlush: any thread.
inline constexpr uint32_t kParamRescanValues = 1u << 0;
inline constexpr uint32_t kParamRescanText = 1u << 1;
inline constexpr uint32_t kParamRescanInfo = 1u << 2;
inline constexpr uint32_t kParamRescanAll = 1u << 3;

struct HostParams {
    void (*rescan)(const Host* host, uint32_t flags);
    void (*clear)(const Host* host, Id paramId, uint32_t flags);
    void (*requestFlush)(const Host* host);
};

// --- clap.state
inline constexpr char kExtState[] = "clap.state";

// Both return the number of bytes moved, 0 at the end of the stream, or -1.
struct OutputStream {
    void* ctx;
    int64_t (*write)(const OutputStream* stream, const void* buffer, uint64_t size);
};

struct InputStream {
    void* ctx;
    int64_t (*read)(const InputStream* stream, void* buffer, uint64_t size);
};

struct PluginState {
    bool (*save)(const Plugin* plugin, const OutputStream* stream);
    bool (*load)(const Plugin* plugin, const InputStream* stream);
};

// --- clap.audio-ports
inline constexpr char kExtAudioPorts[] = "clap.audio-ports";
inline constexpr char kPortStereo[] = "stereo";
inline constexpr char kPortMono[] = "mono";

inline constexpr uint32_t kAudioPortIsMain = 1u << 0;
inline constexpr uint32_t kAudioPortSupports64Bits = 1u << 1;
inline constexpr uint32_t kAudioPortPrefers64Bits = 1u << 2;
inline constexpr uint32_t kAudioPortRequiresCommonSampleSize = 1u << 3;

struct AudioPortInfo {
    Id id;
    char name[kNameSize];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    Id inPlacePair;
};

struct PluginAudioPorts {
    uint32_t (*count)(const Plugin* plugin, bool isInput);
    bool (*get)(const Plugin* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};

} // namespace clapabi
