// The module's plug-in factory: one class, Sorvel, that is component and
// controller at once.
#include "vst3/factory.h"

#include "platform/storage.h"
#include "plugin_core/host_text.h"
#include "product/contact.h"
#include "product/identity.h"
#include "product/vst3_module.h"
#include "vst3/interface/factory.h"
#include "vst3/sorvel_vst3.h"

#include <new>

namespace sorvel::vst3 {

namespace {

// Put into the platform's byte order at compile time. Both class descriptions hand out these bytes
// and createInstance compares against them, so a host can pass back what it was given.
constexpr Uid kClassId = makeUid(product::kVst3ClassIdWords[0], product::kVst3ClassIdWords[1],
                                 product::kVst3ClassIdWords[2], product::kVst3ClassIdWords[3]);
// The destination is 16 raw bytes without a terminator; a zero byte inside an identifier is copied
// like the others, which a text copy would not do.
void copyUid(TUID destination, const Uid& uid) noexcept {
    for (int i = 0; i < 16; ++i)
        destination[i] = uid.bytes[i];
}

// The factory lives as long as the module: references are not counted.
class Factory final : public IPluginFactory2 {
public:
    // Any thread.
    tresult queryInterface(const TUID iid, void** object) override {
        if (object == nullptr)
            return kInvalidArgument;
        // One object and one pointer answer for all three identifiers. A null iid matches none of
        // them and ends as kNoInterface, with the caller's pointer cleared.
        if (sameUid(iid, FUnknown::kIid) || sameUid(iid, IPluginFactory::kIid) ||
            sameUid(iid, IPluginFactory2::kIid)) {
            *object = static_cast<IPluginFactory2*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // The constant 1 tells a host that the object is still alive after each release, and nothing
    // is ever deleted.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    // Main thread.
    tresult getFactoryInfo(PFactoryInfo* info) override {
        if (info == nullptr)
            return kInvalidArgument;
        plugin_core::copyText(info->vendor, product::kVendor);
        plugin_core::copyText(info->url, product::kHomepage);
        plugin_core::copyText(info->email, product::kSupportMailto.c_str());
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }

    // Main thread.
    int32 countClasses() override { return 1; }

    // Main thread.
    tresult getClassInfo(int32 index, PClassInfo* info) override {
        // Index 0 is the only valid one, as countClasses reports a single class.
        if (index != 0 || info == nullptr)
            return kInvalidArgument;
        copyUid(info->cid, kClassId);
        info->cardinality = kManyInstances;
        plugin_core::copyText(info->category, kAudioModuleClass);
        plugin_core::copyText(info->name, product::kName);
        return kResultOk;
    }

    // Main thread. One object serves as component and controller, so the
    // class is not distributable.
    tresult getClassInfo2(int32 index, PClassInfo2* info) override {
        // The fields shared with getClassInfo have to stay the same here, since a host may ask
        // through either call.
        if (index != 0 || info == nullptr)
            return kInvalidArgument;
        copyUid(info->cid, kClassId);
        info->cardinality = kManyInstances;
        plugin_core::copyText(info->category, kAudioModuleClass);
        plugin_core::copyText(info->name, product::kName);
        info->classFlags = 0;
        plugin_core::copyText(info->subCategories, product::kVst3SubCategories);
        plugin_core::copyText(info->vendor, product::kVendor);
        plugin_core::copyText(info->version, product::kVersionText);
        plugin_core::copyText(info->sdkVersion, product::kVst3SdkVersion);
        return kResultOk;
    }

    // Main thread. An unknown class or interface gets no instance.
    tresult createInstance(FIDString cid, FIDString iid, void** object) override {
        if (object == nullptr)
            return kInvalidArgument;
        *object = nullptr;
        // The caller's pointer is already null at this point, so a refused class or failed
        // allocation cannot leave an old value in it. A null cid fails sameUid and is refused the
        // same way.
        if (!sameUid(cid, kClassId) || iid == nullptr)
            return kInvalidArgument;
        // Memory comes from the platform's storage and the object is built in place, so running
        // out is reported as a result code instead of an exception.
        void* storage = platform::allocateStorage(sizeof(SorvelVst3));
        if (storage == nullptr)
            return kOutOfMemory;
        auto* instance = new (storage) SorvelVst3();
        // If the class lacks the requested interface, the query takes no reference and the release
        // below drops the last one. The instance must therefore not be used after that line.
        const tresult result = instance->queryInterface(iid, object);
        instance->release(); // the query holds the one reference left
        return result;
    }
};

Factory factory;

} // namespace

IPluginFactory* pluginFactory() noexcept {
    // No reference is added for the caller, which fits a factory that does not count them.
    return &factory;
}

} // namespace sorvel::vst3
