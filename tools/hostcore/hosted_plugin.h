// One loaded plug-in as every front end drives it, whatever its kind. A kind
// is one adapter behind this interface plus one line in a kinds table: the
// adapter translates these calls into its host API, and the render loop,
// the change schedule and the checks around them are written once.
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/interleaved_render.h"
#include "tools/hostcore/progress_report.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvel::hostcore {

enum class SamplePrecision { kSingle, kDouble };

struct ParameterRange {
    double lowest;
    double highest;
};

// Every member may throw HostError naming the plug-in. One thread drives an
// instance at a time (the caller's); no member starts threads.
class HostedPlugin {
public:
    virtual ~HostedPlugin() = default;

    // The binary and, where a file holds several, the plug-in: for messages.
    virtual const std::string& label() const = 0;

    // Kinds that can tell before any audio is read refuse a precision here;
    // the others in requireChannels.
    virtual void requirePrecision(SamplePrecision precision) const = 0;
    // Refuses a file of `channels` channels (named `inputPath` in the message).
    virtual void requireChannels(int channels, SamplePrecision precision,
                                 const std::string& inputPath) const = 0;

    // The index of the parameter the plug-in calls `name`, or -1.
    virtual int32_t findParameter(const std::string& name) = 0;
    // The values the parameter at `index` declares it takes. Kinds whose
    // parameters declare no range (VST 2.4 takes any float) answer nothing,
    // and every value is sent as it is.
    virtual std::optional<ParameterRange> parameterRange(int32_t index) const = 0;

    // Sets the instance up for blocks of at most `maxFrames`; the `initial`
    // changes hold from the first frame on.
    virtual void prepare(double sampleRate, int32_t maxFrames, SamplePrecision precision,
                         const std::vector<ParameterChange>& initial) = 0;

    // After prepare, with the precision given there: the whole input through
    // the plug-in, read a block at a time and each block handed to `sink` as
    // soon as it is done.
    virtual void render(const InterleavedInput<float>& input, const BlockSink<float>& sink,
                        std::vector<ParameterChange> changes, const ProgressReport& progress) = 0;
    virtual void render(const InterleavedInput<double>& input, const BlockSink<double>& sink,
                        std::vector<ParameterChange> changes, const ProgressReport& progress) = 0;
};

// Runs `create`, the step that makes the instance: plug-ins seed their noise
// from rand() there, so a caller that shares rand() between renders takes
// its turn around it. Empty: `create` runs as it is.
using CreationTurn = std::function<void(const std::function<void()>& create)>;

// Runs `create` inside `turn`, or as it is when there is none.
inline void createInTurn(const CreationTurn& turn, const std::function<void()>& create) {
    if (turn)
        turn(create);
    else
        create();
}

// For adapters that write their render once, as a public template over the
// sample type: `template <typename Sample> void renderSamples(...)` with the
// arguments of render.
template <typename Adapter> class HostedPluginOfSamples : public HostedPlugin {
public:
    void render(const InterleavedInput<float>& input, const BlockSink<float>& sink,
                std::vector<ParameterChange> changes, const ProgressReport& progress) final {
        static_cast<Adapter*>(this)->renderSamples(input, sink, std::move(changes), progress);
    }
    void render(const InterleavedInput<double>& input, const BlockSink<double>& sink,
                std::vector<ParameterChange> changes, const ProgressReport& progress) final {
        static_cast<Adapter*>(this)->renderSamples(input, sink, std::move(changes), progress);
    }
};

// How a front end reaches one kind of plug-in.
struct HostedKind {
    const char* option;      // "--clap": the option that names the binary
    const char* placeholder; // "FILE": the binary in usage texts
    // Loads the binary and makes the instance the front ends render with.
    std::unique_ptr<HostedPlugin> (*open)(const std::string& path, const CreationTurn& turn);
    // What a host sees of the binary, as text.
    void (*describe)(const std::string& path, std::FILE* out);
};

} // namespace sorvel::hostcore
