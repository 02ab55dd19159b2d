// Everything `sorvel render` was asked to do, parsed and checked for syntax.
// Each back end checks what only it can know (channel counts, names a plug-in
// reports) and throws CommandError.
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/progress_report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvel::cli {

struct PluginKind; // plugin_kinds.h

// Which of the engine's processors --engine picks: its channel layout and
// sample width, whatever instruction set runs it (engine/engine_form.h).
enum class EngineProcessor { Automatic, Stereo32, Stereo64, Mono };
enum class Precision { Single, Double };

using hostcore::NamedControlChange;

// A change from an automation file, at a frame or at a time that becomes a
// frame once the input's sample rate is known.
struct AutomationEvent {
    NamedControlChange change; // its frame counts when `seconds` is negative
    double seconds = -1.0;
    std::string place; // where it stands in its file, for messages
};

struct RenderRequest {
    std::string inputPath;
    std::string outputPath;
    std::vector<NamedControlChange> settings; // --set, all at frame 0, in command-line order
    int blockSize = 512;
    bool force = false; // --force: replace a read-only OUT
    std::string format; // --format: the output format's name; empty: OUT's extension names it
    std::optional<unsigned> srandSeed;
    bool showProgress = true; // on a terminal; a batch shows its own
    // A batch's count of this file's frames done; empty for a render alone.
    hostcore::ProgressReport batchProgress;

    // Built-in engine (the default back end).
    EngineProcessor processor = EngineProcessor::Automatic;
    std::vector<uint32_t> noiseStates; // empty: seeded from rand

    // A plug-in binary (--vst, --clap, --vst3 PATH), loaded like a host does.
    const PluginKind* plugin = nullptr;
    std::string pluginPath;
    // --lv2 BUNDLE|URI: sorvel info only.
    std::string lv2Path;
    Precision precision = Precision::Single;       // --vst, --clap and --vst3
    std::vector<NamedControlChange> timedSettings; // --set-at, then --automation by frame
    std::vector<AutomationEvent> automation;       // --automation, before resolveAutomation

    // --au: the Audio Unit front end driven through its component entry.
    bool audioUnit = false;
};

} // namespace sorvel::cli
