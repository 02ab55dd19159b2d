// sorvel.so from the LV2 bundle, loaded in this process and driven the way an
// LV2 host does: a URID map, connected ports, a state store.
#pragma once

#include "lv2/kit/inline_display.h"
#include "lv2/kit/lv2_interface.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sorvel::test {

// Where the plug-in keeps its state in the host's store.
inline constexpr char kControlsKey[] = "urn:quellbrook:sorvel#controls";

// One stored state property.
struct StoredProperty {
    std::vector<unsigned char> bytes;
    LV2_URID type = 0;
    uint32_t flags = 0;
};

class UridMap {
public:
    UridMap();
    LV2_URID map(const std::string& uri);
    const LV2_Feature* feature() const { return &feature_; }

private:
    static LV2_URID mapCallback(LV2_URID_Map_Handle handle, const char* uri);
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
    LV2_Feature feature_;
};

class LoadedLv2 {
public:
    // withMap false: the host offers no features at all.
    explicit LoadedLv2(double sampleRate = 48000.0, bool withMap = true);
    ~LoadedLv2();
    LoadedLv2(const LoadedLv2&) = delete;
    LoadedLv2& operator=(const LoadedLv2&) = delete;

    const LV2_Descriptor& descriptor() const { return *descriptor_; }
    const LV2_State_Interface& state() const;
    UridMap& uridMap() { return map_; }

    // The control ports' buffers, index = parameter index.
    float controlPorts[8];
    void run(const float* left, const float* right, float* outLeft, float* outRight,
             uint32_t frames);

    LV2_State_Status save(std::map<LV2_URID, StoredProperty>& store);
    LV2_State_Status restore(const std::map<LV2_URID, StoredProperty>& store);

    // The saved chunk, or empty when saving failed.
    std::vector<unsigned char> savedChunk();

    // Ardour's inline display: the plug-in's interface (null when it offers
    // none), a picture, and how often the plug-in asked for one through the
    // host's queue_draw, which this host offers with the URID map.
    const SorvelLv2InlineDisplayInterface* inlineDisplay() const;
    const SorvelLv2InlineDisplayImageSurface* renderInlineDisplay(uint32_t maxWidth,
                                                                  uint32_t maxHeight);
    int queueDrawCalls() const { return queueDrawCalls_; }

private:
    static void countQueueDraw(void* handle);
    SorvelLv2InlineDisplay queueDraw_;
    LV2_Feature queueDrawFeature_;
    int queueDrawCalls_ = 0;

    void* library_ = nullptr;
    const LV2_Descriptor* descriptor_ = nullptr;
    LV2_Handle instance_ = nullptr;
    UridMap map_;
};

} // namespace sorvel::test
