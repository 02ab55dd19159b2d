// sorvel.so from the LV2 bundle through the plug-in conformance suite: a
// host's change is a control port's new value, read at the next run; state
// goes through the state interface's store.
#include "tests/lv2/loaded_lv2.h"
#include "tests/support/plugin_conformance.h"

#include <memory>

namespace sorvel::test {
namespace {

struct Lv2Format : FormatTraits {
    static constexpr bool kHasDisplayText = false; // hosts format port values themselves

    class Instance {
    public:
        // LV2 hands the rate over at instantiation.
        Instance() : plugin_(kConformanceRate) {}

        // Indexes past the controls are no control port: nothing to write.
        void setControl(uint32_t index, double value) {
            if (index >= uint32_t(kNumParameters))
                return;
            plugin_.controlPorts[index] = float(value);
            float samples[2] = {};
            plugin_.run(samples, samples + 1, samples, samples + 1, 0);
        }
        std::vector<unsigned char> saveState() { return plugin_.savedChunk(); }
        bool loadState(const std::vector<unsigned char>& bytes) {
            std::map<LV2_URID, StoredProperty> store;
            store[plugin_.uridMap().map(kControlsKey)] = {
                bytes, plugin_.uridMap().map(LV2_ATOM__Chunk), 0};
            return plugin_.restore(store) == LV2_STATE_SUCCESS;
        }
        std::string valueText(uint32_t, double) { return ""; }
        void prepare() {}
        void process(const float* left, const float* right, float* outLeft, float* outRight,
                     uint32_t frames) {
            plugin_.run(left, right, outLeft, outRight, frames);
        }

    private:
        LoadedLv2 plugin_;
    };
};

// The name generator is spelled out because clang's pedantic check, which the
// fuzzing build applies, refuses an empty variadic argument.
INSTANTIATE_TYPED_TEST_SUITE_P(Lv2, PluginConformance, Lv2Format,
                               ::testing::internal::DefaultNameGenerator);

} // namespace
} // namespace sorvel::test
