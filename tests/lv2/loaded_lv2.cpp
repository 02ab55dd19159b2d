/*
 * Plays the LV2 host for the plug-in's shared library. The constructor loads it, instantiates
 * plug-in 0, connects the control ports and activates it; the destructor undoes this in reverse.
 * Audio ports are connected anew in run(), while control values are read from controlPorts, which
 * stays connected. State passes through two callbacks whose handle is the caller's map, and
 * property keys are numbers handed out by the UridMap.
 */
#include "tests/lv2/loaded_lv2.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace sorvel::test {
namespace {

using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);

// Copies the bytes, since the plug-in's pointer need not stay valid after the call. Storing a key
// again replaces its property.
LV2_State_Status storeProperty(LV2_State_Handle handle, uint32_t key, const void* value,
                               size_t size, uint32_t type, uint32_t flags) {
    auto& store = *static_cast<std::map<LV2_URID, StoredProperty>*>(handle);
    const auto* bytes = static_cast<const unsigned char*>(value);
    store[key] = {std::vector<unsigned char>(bytes, bytes + size), type, flags};
    return LV2_STATE_SUCCESS;
}

// The returned pointer leads into the store, so the store must stay unchanged while the plug-in
// restores. An unknown key gives null and leaves the outputs untouched.
const void* retrieveProperty(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) {
    const auto& store = *static_cast<const std::map<LV2_URID, StoredProperty>*>(handle);
    const auto found = store.find(key);
    if (found == store.end())
        return nullptr;
    *size = found->second.bytes.size();
    *type = found->second.type;
    *flags = found->second.flags;
    // A zero-length property still has an address.
    static const unsigned char kEmpty = 0;
    // data() of an empty vector may be null, which the plug-in would take for a missing property.
    return found->second.bytes.empty() ? &kEmpty : found->second.bytes.data();
}

} // namespace

// map_ points to this object and feature_ to map_, so the object has to stay in place while a
// plug-in uses it.
UridMap::UridMap() : map_{this, &UridMap::mapCallback}, feature_{LV2_URID__map, &map_} {}

// The number is the position plus one, as 0 is no valid URID; entries are not removed, so a number
// stays good.
LV2_URID UridMap::map(const std::string& uri) {
    for (size_t i = 0; i < uris_.size(); ++i)
        if (uris_[i] == uri)
            return LV2_URID(i + 1);
    uris_.push_back(uri);
    return LV2_URID(uris_.size());
}

LV2_URID UridMap::mapCallback(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
}

void LoadedLv2::countQueueDraw(void* handle) {
    ++static_cast<LoadedLv2*>(handle)->queueDrawCalls_;
}

LoadedLv2::LoadedLv2(double sampleRate, bool withMap)
    : queueDraw_{this, &LoadedLv2::countQueueDraw}, queueDrawFeature_{
                                                        SORVEL_LV2_INLINEDISPLAY__queue_draw,
                                                        &queueDraw_} {
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call.
    library_ = dlopen(SORVEL_LV2_SO, RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr)
        throw std::runtime_error(std::string("cannot load ") + SORVEL_LV2_SO + ": " + dlerror());
    const auto entry = reinterpret_cast<DescriptorFunction>(dlsym(library_, "lv2_descriptor"));
    if (entry == nullptr || (descriptor_ = entry(0)) == nullptr)
        throw std::runtime_error("no lv2_descriptor or no plug-in 0");
    // LV2 ends the feature list with null. The features themselves are members, so their data
    // outlives this constructor.
    const LV2_Feature* features[] = {map_.feature(), &queueDrawFeature_, nullptr};
    const LV2_Feature* none[] = {nullptr};
    instance_ = descriptor_->instantiate(descriptor_, sampleRate, SORVEL_LV2_BUNDLE,
                                         withMap ? features : none);
    if (instance_ == nullptr)
        throw std::runtime_error("instantiate failed");
    // A port must be connected before run(). Afterwards a write to controlPorts[i] is enough to
    // change a control.
    for (uint32_t i = 0; i < 8; ++i) {
        controlPorts[i] = 0.5f;
        descriptor_->connect_port(instance_, i, &controlPorts[i]);
    }
    descriptor_->activate(instance_);
}

// The descriptor and its functions live in the library, so dlclose comes last.
LoadedLv2::~LoadedLv2() {
    descriptor_->deactivate(instance_);
    descriptor_->cleanup(instance_);
    dlclose(library_);
}

// For a plug-in that offers the state interface: the pointer is dereferenced unchecked.
const LV2_State_Interface& LoadedLv2::state() const {
    return *static_cast<const LV2_State_Interface*>(
        descriptor_->extension_data(LV2_STATE__interface));
}

void LoadedLv2::run(const float* left, const float* right, float* outLeft, float* outRight,
                    uint32_t frames) {
    descriptor_->connect_port(instance_, 8, const_cast<float*>(left));
    descriptor_->connect_port(instance_, 9, const_cast<float*>(right));
    descriptor_->connect_port(instance_, 10, outLeft);
    descriptor_->connect_port(instance_, 11, outRight);
    descriptor_->run(instance_, frames);
}

LV2_State_Status LoadedLv2::save(std::map<LV2_URID, StoredProperty>& store) {
    return state().save(instance_, storeProperty, &store, LV2_STATE_IS_POD, nullptr);
}

// The const_cast just fits the untyped handle; retrieveProperty reads the store as const.
LV2_State_Status LoadedLv2::restore(const std::map<LV2_URID, StoredProperty>& store) {
    return state().restore(instance_, retrieveProperty,
                           const_cast<std::map<LV2_URID, StoredProperty>*>(&store),
                           LV2_STATE_IS_POD, nullptr);
}

// More than one stored property also gives an empty result.
std::vector<unsigned char> LoadedLv2::savedChunk() {
    std::map<LV2_URID, StoredProperty> store;
    if (save(store) != LV2_STATE_SUCCESS || store.size() != 1)
        return {};
    return store.begin()->second.bytes;
}

} // namespace sorvel::test

namespace sorvel::test {

const SorvelLv2InlineDisplayInterface* LoadedLv2::inlineDisplay() const {
    return static_cast<const SorvelLv2InlineDisplayInterface*>(
        descriptor_->extension_data(SORVEL_LV2_INLINEDISPLAY__interface));
}

// Needs a non-null inlineDisplay(), so callers check that first.
const SorvelLv2InlineDisplayImageSurface* LoadedLv2::renderInlineDisplay(uint32_t maxWidth,
                                                                         uint32_t maxHeight) {
    return inlineDisplay()->render(instance_, maxWidth, maxHeight);
}

} // namespace sorvel::test
