// The plug-in factory a module hands out through GetPluginFactory, and the
// records describing the factory and its classes.
#pragma once

#include "vst3/interface/base.h"

namespace vst3abi {

struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        // Bit 2 is skipped, so the values don't run on from the previous flag; they are fixed by
        // the interface and can't be renumbered.
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr int kNameSize = 64;
    static constexpr int kURLSize = 256;
    static constexpr int kEmailSize = 128;
    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

inline constexpr int32 kManyInstances = 0x7FFFFFFF;
// The text is matched as a string and has to fit PClassInfo::category: 18 characters and the
// terminator take 19 of its 32 bytes.
inline constexpr char kAudioModuleClass[] = "Audio Module Class";

struct PClassInfo {
    static constexpr int kCategorySize = 32;
    static constexpr int kNameSize = 64;
    // The 16 raw identifier bytes come first, then 4 + 32 + 64, for 116 bytes in all without
    // padding.
    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

// Component flags in PClassInfo2::classFlags.
inline constexpr uint32 kDistributable = 1 << 0;
inline constexpr uint32 kSimpleModeSupported = 1 << 1;

struct PClassInfo2 {
    static constexpr int kSubCategoriesSize = 128;
    static constexpr int kVendorSize = 64;
    static constexpr int kVersionSize = 64;
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

class IPluginFactory : public FUnknown {
public:
    static constexpr Uid kIid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    // Valid indexes run from 0 to countClasses() - 1, and the caller owns the record being filled.
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both identifiers are typed as strings but carry 16 raw bytes in VST3. They may contain zeros
    // and have no terminator, so string functions must not be used on them.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** object) = 0;
};

// The new function comes after the inherited ones in the vtable, so a pointer to this interface
// also works wherever IPluginFactory is expected.
class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr Uid kIid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

} // namespace vst3abi
