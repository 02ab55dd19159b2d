/*
 * Takes the plug-in at index 0 of a CLAP file from loading to rendered blocks. The constructor
 * loads the library and creates the instance, prepare activates it, and renderSamples then relies
 * on the block limit and initial changes that prepare stored. While rendering, the host core's
 * loop queues each block's changes in an EventList, ClapInstance::process receives that list, and
 * it is emptied before the next block. Describing a file loads it separately and hands it to the
 * report.
 */
#include "tools/claphost/clap_plugin.h"

#include "tools/claphost/clap_instance.h"
#include "tools/claphost/clap_library.h"
#include "tools/claphost/clap_report.h"
#include "tools/claphost/event_list.h"
#include "tools/hostcore/host_error.h"

#include <optional>
#include <utility>

namespace sorvel::claphost {
namespace {

using hostcore::HostError;
using hostcore::ParameterChange;
using hostcore::SamplePrecision;

// The render loop needs one planar buffer per channel, not per port: ports of 2 and 1 channels
// give 3.
size_t channelsOf(const std::vector<AudioPort>& ports) {
    size_t channels = 0;
    for (const AudioPort& port : ports)
        channels += port.channelCount;
    return channels;
}

class ClapPlugin final : public hostcore::HostedPluginOfSamples<ClapPlugin> {
public:
    ClapPlugin(const std::string& path, const hostcore::CreationTurn& turn) : library_(path) {
        // Must come before creation, which asks for index 0. The message uses the path because
        // label() reads an instance that does not exist yet.
        if (library_.pluginCount() == 0)
            throw HostError(path + " holds no plug-in");
        // The optional lets creation wait until the turn calls the lambda, so only this step runs
        // inside it and loading stays outside.
        hostcore::createInTurn(turn, [&] { instance_.emplace(library_, 0); });
    }

    const std::string& label() const override { return instance_->label(); }

    // The ports tell, and requireChannels reads them.
    void requirePrecision(SamplePrecision) const override {}

    void requireChannels(int channels, SamplePrecision precision,
                         const std::string& inputPath) const override {
        const auto& inputs = instance_->inputPorts();
        const auto& outputs = instance_->outputPorts();
        // The empty tests come first so that element 0 exists on both sides. Further ports may
        // have other channel counts: a stereo file passes with ports of 2 and 1 channels.
        if (inputs.empty() || outputs.empty() || inputs[0].channelCount != uint32_t(channels) ||
            outputs[0].channelCount != uint32_t(channels))
            throw HostError(label() + " has no main input and output port of " +
                            std::to_string(channels) + " channels, as " + inputPath + " has");
        if (precision != SamplePrecision::kDouble)
            return;
        // Ports beyond the first count too, since renderSamples passes one sample size for the
        // whole process call.
        for (const auto* ports : {&inputs, &outputs})
            for (const AudioPort& port : *ports)
                if ((port.flags & clapabi::kAudioPortSupports64Bits) == 0)
                    throw HostError(label() + " does not process 64-bit samples");
    }

    int32_t findParameter(const std::string& name) override {
        return instance_->findParameter(name);
    }

    // The index is not checked here: it must be one that findParameter found, never its -1.
    std::optional<hostcore::ParameterRange> parameterRange(int32_t index) const override {
        const auto& parameter = instance_->parameters()[size_t(index)];
        return hostcore::ParameterRange{parameter.minValue, parameter.maxValue};
    }

    // A host hands its rate over as it is; the plug-in decides its own precision.
    void prepare(double sampleRate, int32_t maxFrames, SamplePrecision,
                 const std::vector<ParameterChange>& initial) override {
        // CLAP requires activation before processing starts. The limit given here is also the
        // block size renderSamples uses, so no block exceeds it.
        instance_->activate(sampleRate, uint32_t(maxFrames));
        instance_->startProcessing();
        maxFrames_ = maxFrames;
        initial_ = initial;
    }

    // Blocks keep their length: a change travels as a parameter event at its
    // frame inside the block, and the plug-in splits the block there. Ports
    // beyond the first get silence and scratch buffers.
    template <typename Sample>
    void renderSamples(const hostcore::InterleavedInput<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink,
                       std::vector<ParameterChange> changes,
                       const hostcore::ProgressReport& progress) {
        ClapInstance& instance = *instance_;
        const SampleSize size =
            sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64;
        // Initial changes go in front, and the schedule's stable sort keeps them there: with 0.2
        // set initially and 0.7 timed at frame 0, both are sent and 0.7 wins.
        changes.insert(changes.begin(), initial_.begin(), initial_.end());
        EventList events;
        hostcore::renderInterleaved(
            input, maxFrames_, {std::move(changes), hostcore::ChangeTiming::kInsideBlock},
            {channelsOf(instance.inputPorts()), channelsOf(instance.outputPorts())},
            [&](const ParameterChange& change, int64_t offset) {
                // The offset counts from the block's start: with blocks of 512, a change at frame
                // 700 arrives in the second block at 188.
                events.addParameterValue(uint32_t(offset),
                                         instance.parameters()[size_t(change.control)].id,
                                         change.value);
            },
            [&](hostcore::PlanarBuffers<Sample>& in, hostcore::PlanarBuffers<Sample>& out, int64_t,
                size_t frames) {
                instance.process(size, in.untyped(), out.untyped(), uint32_t(frames), events);
                // Without this, the next block would receive these events again at the same
                // offsets.
                events.clear();
            },
            sink, progress);
    }

private:
    // Declared before the instance so that it is destroyed after it; the instance's code lives in
    // this library.
    ClapLibrary library_;
    std::optional<ClapInstance> instance_;
    // Zero until prepare runs; the render loop returns at once for a block size of 0.
    int32_t maxFrames_ = 0;
    std::vector<ParameterChange> initial_;
};

} // namespace

std::unique_ptr<hostcore::HostedPlugin> openClap(const std::string& path,
                                                 const hostcore::CreationTurn& turn) {
    return std::make_unique<ClapPlugin>(path, turn);
}

void describeClap(const std::string& path, std::FILE* out) {
    const ClapLibrary library(path);
    printClapReport(library, out);
}

} // namespace sorvel::claphost
