/*
 * Adapts the first audio class of a VST3 module to the host core's plug-in interface, and offers a
 * text description of a module as a second way in. Creation loads the module and builds the
 * instance; prepare then fixes the sample size and block limit and stores the initial parameter
 * values, which renderSamples puts ahead of the caller's changes. Rendering therefore relies on an
 * earlier prepare with the matching precision. During a render, parameter changes gather in one
 * event list that is handed over with the next block and then emptied.
 */
#include "tools/vst3host/vst3_plugin.h"

#include "tools/hostcore/host_error.h"
#include "tools/vst3host/host_objects.h"
#include "tools/vst3host/vst3_instance.h"
#include "tools/vst3host/vst3_module.h"
#include "tools/vst3host/vst3_report.h"

#include <optional>
#include <utility>

namespace sorvel::vst3host {
namespace {

using hostcore::HostError;
using hostcore::ParameterChange;
using hostcore::SamplePrecision;

constexpr int kChannels = 2;

// renderSamples is a template and so cannot be virtual, which is why the base receives this class
// as its template argument.
class Vst3Plugin final : public hostcore::HostedPluginOfSamples<Vst3Plugin> {
public:
    // The module is loaded and searched before the turn; the creation of the instance alone
    // happens inside it. instance_ is optional because it can only be built in that callback,
    // after module_ exists.
    Vst3Plugin(const std::string& path, const hostcore::CreationTurn& turn) : module_(path) {
        const size_t index = module_.firstAudioModule();
        hostcore::createInTurn(turn, [&] { instance_.emplace(module_, index); });
    }

    const std::string& label() const override { return instance_->label(); }

    // The plug-in answers when prepare sets the sample size up.
    void requirePrecision(SamplePrecision) const override {}

    // Only the first input and output bus are checked; further buses may have any layout. A mono
    // file (channels = 1) is refused even when the plug-in itself is stereo.
    void requireChannels(int channels, SamplePrecision,
                         const std::string& inputPath) const override {
        const auto& inputs = instance_->inputBuses();
        const auto& outputs = instance_->outputBuses();
        if (channels != kChannels || inputs.empty() || outputs.empty() ||
            inputs[0].channelCount != kChannels || outputs[0].channelCount != kChannels)
            throw HostError(label() + " takes stereo on its main buses; " + inputPath + " has " +
                            std::to_string(channels) + " channels");
    }

    int32_t findParameter(const std::string& name) override {
        return instance_->findParameter(name);
    }

    // VST3 parameters are normalized: a host sends 0..1 and nothing else.
    std::optional<hostcore::ParameterRange> parameterRange(int32_t) const override {
        return hostcore::ParameterRange{0.0, 1.0};
    }

    void prepare(double sampleRate, int32_t maxFrames, SamplePrecision precision,
                 const std::vector<ParameterChange>& initial) override {
        instance_->prepare(sampleRate, uint32_t(maxFrames),
                           precision == SamplePrecision::kDouble ? SampleSize::Bits64
                                                                 : SampleSize::Bits32);
        // Kept as the block limit for renderSamples, so that blocks stay within the size the
        // instance was prepared for.
        maxFrames_ = maxFrames;
        initial_ = initial;
    }

    // A VST3 plug-in applies a block's parameter changes at its start, so
    // blocks are cut where a change is due, and the change travels as a
    // point at offset 0 of the next block.
    template <typename Sample>
    void renderSamples(const hostcore::InterleavedInput<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink,
                       std::vector<ParameterChange> changes,
                       const hostcore::ProgressReport& progress) {
        Vst3Instance& instance = *instance_;
        const SampleSize size =
            sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64;
        // Initial values travel as ordinary changes at the front of the list. initial_ itself is
        // copied, not consumed, so a further render would send them again.
        changes.insert(changes.begin(), initial_.begin(), initial_.end());
        ParameterChanges events;
        hostcore::renderInterleaved(
            input, maxFrames_, {std::move(changes), hostcore::ChangeTiming::kAtBlockStart},
            {kChannels, kChannels},
            [&](const ParameterChange& change, int64_t offset) {
                // change.control is a position in parameters(), while the event list needs the
                // plug-in's own parameter id. With ids 100 and 205, control 1 is sent as id 205.
                events.add(instance.parameters()[size_t(change.control)].id, vst3abi::int32(offset),
                           change.value);
            },
            [&](hostcore::PlanarBuffers<Sample>& in, hostcore::PlanarBuffers<Sample>& out,
                int64_t start, size_t frames) {
                // A block without changes gets a null pointer instead of an empty list.
                if (instance.process(size, in.untyped().data(), out.untyped().data(),
                                     uint32_t(frames),
                                     events.empty() ? nullptr : &events) != vst3abi::kResultOk)
                    throw HostError(instance.label() + " failed a block of " +
                                    std::to_string(frames) + " frames at frame " +
                                    std::to_string(start));
                // Without this, the next block would receive the same changes a second time.
                events.clear();
            },
            sink, progress);
    }

private:
    // Members are destroyed in reverse order, so the instance goes before the module whose code it
    // runs. Keep module_ declared first.
    Vst3Module module_;
    std::optional<Vst3Instance> instance_;
    int32_t maxFrames_ = 0;
    std::vector<ParameterChange> initial_;
};

} // namespace

std::unique_ptr<hostcore::HostedPlugin> openVst3(const std::string& path,
                                                 const hostcore::CreationTurn& turn) {
    return std::make_unique<Vst3Plugin>(path, turn);
}

// Opens a module of its own for the report, without a creation turn; it is unloaded when the
// function returns.
void describeVst3(const std::string& path, std::FILE* out) {
    const Vst3Module module(path);
    printVst3Report(module, out);
}

} // namespace sorvel::vst3host
