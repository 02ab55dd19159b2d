// The base of the VST3 interfaces, declared from the published interface
// description: integer and text types, result codes, interface identifiers
// and FUnknown. Interfaces are C++ classes of pure virtual functions with no
// destructor in the table, so their layout is the one every host expects.
#pragma once

#include "vst3/interface/platform.h"

#include <cstdint>

namespace vst3abi {

using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char8*;
using TUID = char[16];

// A 16-byte interface or class identifier given as its four published
// 32-bit words, laid out in the platform's byte order (see platform.h).
struct Uid {
    char bytes[16];
};

constexpr Uid makeUid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) noexcept {
    const uint32_t words[4] = {l1, l2, l3, l4};
    Uid uid{};
    for (int i = 0; i < 16; ++i) {
        const int word = kUidByteOrder[i] / 4;
        const int shift = 8 * (3 - kUidByteOrder[i] % 4);
        uid.bytes[i] = char(uint8_t(words[word] >> shift));
    }
    return uid;
}

inline bool sameUid(const char* bytes, const Uid& uid) noexcept {
    if (bytes == nullptr)
        return false;
    for (int i = 0; i < 16; ++i)
        if (bytes[i] != uid.bytes[i])
            return false;
    return true;
}

class FUnknown {
public:
    static constexpr Uid kIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    virtual tresult queryInterface(const TUID iid, void** object) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
};

class IPluginBase : public FUnknown {
public:
    static constexpr Uid kIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

// A byte stream the host hands over for state.
class IBStream : public FUnknown {
public:
    static constexpr Uid kIid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    enum SeekMode : int32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* position) = 0;
};

} // namespace vst3abi
