/*
 * Adapts a VST 2.4 binary to the host core's hosted-plug-in interface. Construction loads the
 * module and then creates the session inside the caller's creation turn. After that, prepare()
 * opens the session, applies the initial parameter values and switches processing on.
 * renderSamples() pushes the input through in blocks and closes the session, so an instance
 * renders once. describeVst() takes a shorter path: it opens a session of its own, prints a report
 * and closes it without processing audio.
 */
#include "tools/vsthost/vst_plugin.h"

#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/vsthost/plugin_report.h"
#include "tools/vsthost/plugin_session.h"

#include <optional>
#include <utility>

namespace sorvel::vsthost {
namespace {

using hostcore::ParameterChange;
using hostcore::SamplePrecision;

ProcessPrecision processPrecision(SamplePrecision precision) {
    return precision == SamplePrecision::kDouble ? ProcessPrecision::Double
                                                 : ProcessPrecision::Single;
}

class VstPlugin final : public hostcore::HostedPluginOfSamples<VstPlugin> {
public:
    VstPlugin(const std::string& path, const hostcore::CreationTurn& turn)
        : module_(hostcore::loadPluginModule(path)) {
        // Only the creation of the session, which calls the plug-in's entry, runs inside the turn;
        // the module is already loaded by then. If the entry is refused, the exception leaves the
        // constructor and module_ is released.
        hostcore::createInTurn(turn, [&] { session_.emplace(*module_, path); });
    }

    const std::string& label() const override { return session_->label(); }

    void requirePrecision(SamplePrecision precision) const override {
        session_->requireSupport(processPrecision(precision));
    }

    // Inputs and outputs must both match the file exactly: a plug-in with 1 input and 2 outputs is
    // refused for mono and for stereo files alike.
    void requireChannels(int channels, SamplePrecision,
                         const std::string& inputPath) const override {
        const AEffect& effect = session_->effect();
        if (effect.numInputs != channels || effect.numOutputs != channels)
            throw hostcore::HostError(label() + " has " + std::to_string(effect.numInputs) +
                                      " inputs and " + std::to_string(effect.numOutputs) +
                                      " outputs, but " + inputPath + " has " +
                                      std::to_string(channels) + " channels");
    }

    int32_t findParameter(const std::string& name) override {
        return session_->findParameter(name);
    }

    // setParameter takes any float; what the plug-in makes of it is its own.
    std::optional<hostcore::ParameterRange> parameterRange(int32_t) const override {
        return std::nullopt;
    }

    // A host hands its rate over as a 32-bit float; the engine path does the same.
    void prepare(double sampleRate, int32_t maxFrames, SamplePrecision precision,
                 const std::vector<ParameterChange>& initial) override {
        session_->open(float(sampleRate), maxFrames, processPrecision(precision));
        // The initial values go in after effOpen and before processing is switched on, so the
        // first block already runs with them.
        for (const ParameterChange& change : initial)
            session_->setParameter(change.control, change.value);
        session_->resume();
        maxFrames_ = maxFrames;
    }

    // setParameter applies from the next block, so blocks are cut where a
    // change is due.
    template <typename Sample>
    void renderSamples(const hostcore::InterleavedInput<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink,
                       std::vector<ParameterChange> changes,
                       const hostcore::ProgressReport& progress) {
        PluginSession& session = *session_;
        // A negative count becomes 0 here; cast directly, -1 would turn into the largest size_t.
        const auto width = size_t(std::max(input.channels, 0));
        hostcore::renderInterleaved(
            input, maxFrames_, {std::move(changes), hostcore::ChangeTiming::kAtBlockStart},
            {width, width},
            [&](const ParameterChange& change, int64_t) {
                session.setParameter(change.control, change.value);
            },
            [&](hostcore::PlanarBuffers<Sample>& in, hostcore::PlanarBuffers<Sample>& out, int64_t,
                size_t frames) { session.process(in.channels(), out.channels(), int32_t(frames)); },
            sink, progress);
        // The record is gone after this, so effect() must not be used again. If rendering throws
        // first, the session's destructor sends the effClose still due.
        session.close();
    }

private:
    // Declared before session_ so that it is destroyed after it: the session's destructor may
    // still call into the loaded binary.
    std::unique_ptr<hostcore::PluginModule> module_;
    std::optional<PluginSession> session_;
    // Stays 0 until prepare() stores the block limit, which is why prepare() must come before
    // renderSamples().
    int32_t maxFrames_ = 0;
};

} // namespace

std::unique_ptr<hostcore::HostedPlugin> openVst(const std::string& path,
                                                const hostcore::CreationTurn& turn) {
    return std::make_unique<VstPlugin>(path, turn);
}

void describeVst(const std::string& path, std::FILE* out) {
    const auto module = hostcore::loadPluginModule(path);
    // Declared after the module, so it is destroyed first even when printing the report throws.
    PluginSession session(*module, path);
    session.open(kDefaultSampleRate, kDefaultBlockSize, ProcessPrecision::Single);
    printPluginReport(session, out);
    session.close();
}

} // namespace sorvel::vsthost
