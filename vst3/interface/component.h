// The processing component: its buses and its state.
#pragma once

#include "vst3/interface/base.h"

namespace vst3abi {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;

inline constexpr MediaType kAudio = 0;
inline constexpr MediaType kEvent = 1;
inline constexpr BusDirection kInput = 0;
inline constexpr BusDirection kOutput = 1;
inline constexpr BusType kMain = 0;
inline constexpr BusType kAux = 1;
inline constexpr uint32 kDefaultActive = 1 << 0;

// Published with 4-byte packing on every system.
#pragma pack(push, 4)
struct BusInfo {
    // With 16-bit characters in the name the record takes 12 + 256 + 8 = 276 bytes. The host reads
    // it by offset, so fields can't be moved, resized or added.
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};
#pragma pack(pop)

// The host calls through the vtable, so the order and signatures of these virtual functions are
// part of the binary interface. Inserting or swapping one would send host calls to the wrong
// function.
class IComponent : public IPluginBase {
public:
    static constexpr Uid kIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    // This count bounds the index that getBusInfo and activateBus take for the same type and
    // direction: 0 up to count - 1.
    virtual int32 getBusCount(MediaType type, BusDirection direction) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection direction, int32 index,
                               BusInfo& info) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection direction, int32 index,
                                TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

} // namespace vst3abi
