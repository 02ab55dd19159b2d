// Audio buffers, events and the process call, from the published CLAP 1.x ABI.
#pragma once

#include <cstdint>

namespace clapabi {

using Id = uint32_t;
inline constexpr Id kInvalidId = UINT32_MAX;

struct AudioBuffer {
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};

struct EventHeader {
    uint32_t size; // of the whole event, header included
    uint32_t time; // frame within the block
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

inline constexpr uint16_t kCoreEventSpaceId = 0;
inline constexpr uint16_t kEventParamValue = 5;

struct EventParamValue {
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

// Events arrive sorted by time.
struct InputEvents {
    void* ctx;
    uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, uint32_t index);
};

struct OutputEvents {
    void* ctx;
    bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};

struct EventTransport; // not used here; the host may pass null

struct Process {
    int64_t steadyTime;
    uint32_t framesCount;
    const EventTransport* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

} // namespace clapabi
