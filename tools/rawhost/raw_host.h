// The frame of a raw-file test host: command, arguments, loading the plug-in
// file, and how failures reach the user. Each kind of plug-in supplies only
// its report and its way of rendering.
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/host_error.h"
#include "tools/rawhost/raw_arguments.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace sorvel::rawhost {

// `Module` is the loaded plug-in file, built from its path; it throws
// HostError when the file is no plug-in of its kind.
template <typename Module> struct HostKind {
    const char* toolName; // prefixes every error message
    const char* usage;
    PluginOption plugin;
    void (*info)(const Module& module);
    void (*render)(const Module& module, const Arguments& arguments);
};

// Returns the process's exit status: 2 for an unknown command, 1 for any
// failure, which goes to stderr.
template <typename Module> int run(int argc, char** argv, const HostKind<Module>& kind) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command != "render" && command != "info") {
            std::fputs(kind.usage, stderr);
            return 2;
        }
        const Arguments a = parseArguments(argc, argv, kind.plugin);
        const Module module(a.pluginPath);
        if (command == "info") {
            kind.info(module);
            return 0;
        }
        requireRenderArguments(a);
        kind.render(module, a);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kind.toolName, error.what());
    }
    return 1;
}

// The named changes as changes of `instance`'s parameters, checked against
// the input's length in frames.
template <typename Instance>
std::vector<hostcore::ParameterChange> resolveChanges(Instance& instance, const Arguments& a,
                                                      int64_t frames) {
    std::vector<hostcore::ParameterChange> changes;
    for (const hostcore::NamedControlChange& change : a.changes) {
        if (change.frame > 0 && change.frame >= frames)
            throw hostcore::HostError("--set-at " + std::to_string(change.frame) +
                                      " lies past the end of " + a.positional[0]);
        const int index = instance.findParameter(change.control);
        if (index < 0)
            throw hostcore::HostError(instance.label() + " has no parameter named '" +
                                      change.control + "'");
        changes.push_back({change.frame, index, change.value});
    }
    return changes;
}

} // namespace sorvel::rawhost
