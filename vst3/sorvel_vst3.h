// One Sorvel instance as a VST3 host sees it: a single object that is both
// the processing component and its edit controller, with one stereo input
// bus, one stereo output bus (32 or 64 bits), eight parameters whose ids are
// the parameter indexes, and state as the product's 32-byte control chunk.
#pragma once

#include "plugin_core/plugin_core.h"
#include "vst3/interface/component.h"
#include "vst3/interface/controller.h"
#include "vst3/interface/processor.h"

#include <atomic>

namespace sorvel::vst3 {

using namespace vst3abi;

class SorvelVst3 final : public IComponent,
                         public IAudioProcessor,
                         public IProcessContextRequirements,
                         public IEditController {
public:
    // Main thread. The caller holds the one reference.
    SorvelVst3() noexcept;

    // Any thread.
    tresult queryInterface(const TUID iid, void** object) override;
    uint32 addRef() override;
    uint32 release() override;

    // Main thread; the component and the controller share them.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent, main thread.
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32 getBusCount(MediaType type, BusDirection direction) override;
    tresult getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& info) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection direction, int32 index, TBool state) override;
    tresult setActive(TBool state) override;
    // Main thread; may overlap a block (the controls are read whole).
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor, main thread while not processing.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                               SpeakerArrangement* outputs, int32 numOuts) override;
    tresult getBusArrangement(BusDirection direction, int32 index,
                              SpeakerArrangement& arrangement) override;
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    // Audio thread. The block is cut at every point of the parameter queues
    // (kVst3Lifecycle), each piece running with the controls at its start.
    tresult process(ProcessData& data) override;
    uint32 getTailSamples() override;

    // IProcessContextRequirements, main thread: nothing, as the sound never
    // depends on tempo, position or transport.
    uint32 getProcessContextRequirements() override;

    // IEditController, main thread.
    tresult setComponentState(IBStream* state) override;
    int32 getParameterCount() override;
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                  String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

private:
    ~SorvelVst3() = default; // only release() ends an instance

    template <typename Sample>
    void renderWithChanges(IParameterChanges* changes, Sample* const (&inputs)[2],
                           Sample* const (&outputs)[2], int32 frames) noexcept;
    tresult writeChunk(IBStream* stream) const noexcept;
    tresult readChunk(IBStream* stream) noexcept;

    std::atomic<uint32> references{1};
    plugin_core::PluginCore core{plugin_core::kVst3Lifecycle};
};

} // namespace sorvel::vst3
