// Sorvel.so (VST 2.4) through the plug-in conformance suite, driven through
// its AEffect record as a host drives it.
#include "tests/support/plugin_conformance.h"
#include "tests/vst/loaded_plugin.h"

namespace sorvel::test {
namespace {

struct Vst2Format : FormatTraits {
    static constexpr bool kReportsRefusedState = false; // effSetChunk answers 0 either way
    static constexpr bool kReadsLongerState = true;
    static constexpr bool kShowsAnyValue = false; // effGetParamDisplay shows the control

    class Instance {
    public:
        // Indexes beyond VstInt32 wrap, as a host's would.
        void setControl(uint32_t index, double value) {
            effect_.setParameter(VstInt32(index), float(value));
        }
        std::vector<unsigned char> saveState() { return effect_.chunk(); }
        bool loadState(const std::vector<unsigned char>& bytes) {
            effect_.setChunk(bytes.data(), VstIntPtr(bytes.size()));
            return true;
        }
        // Shown through the control, which the value becomes.
        std::string valueText(uint32_t index, double value) {
            setControl(index, value);
            return effect_.display(VstInt32(index));
        }
        void prepare() {
            effect_.dispatch(effSetSampleRate, 0, 0, nullptr, float(kConformanceRate));
            effect_.dispatch(effMainsChanged, 0, 1);
        }
        void process(const float* left, const float* right, float* outLeft, float* outRight,
                     uint32_t frames) {
            float* inputs[2] = {const_cast<float*>(left), const_cast<float*>(right)};
            float* outputs[2] = {outLeft, outRight};
            effect_->processReplacing(effect_.get(), inputs, outputs, VstInt32(frames));
        }

    private:
        vst::test::Instance effect_;
    };
};

// The name generator is spelled out because clang's pedantic check, which the
// fuzzing build applies, refuses an empty variadic argument.
INSTANTIATE_TYPED_TEST_SUITE_P(Vst2, PluginConformance, Vst2Format,
                               ::testing::internal::DefaultNameGenerator);

} // namespace
} // namespace sorvel::test
