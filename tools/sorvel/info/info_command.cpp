/*
 * Declares the `info` subcommand and sends it to one of three printers: a plug-in kind from
 * kPluginKinds, LV2, or the built-in engine when no plug-in is named. Parsing fills the command's
 * members through the bindings made in declare, and run then reads them, so declare and the parse
 * must come first. The choice is checked before anything is printed.
 */
#include "tools/sorvel/info/info_command.h"

#include "tools/hostcore/host_error.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/plugin_kinds.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

// A kind without a JSON printer is refused before its file is touched. Only the text form has its
// HostError translated here; an exception from printJson passes through as it is.
void printPlugin(const PluginKind& kind, const std::string& path, bool json) {
    if (json && kind.printJson == nullptr)
        throw CommandError(std::string("--json is not available with ") + kind.host.option);
    if (json)
        return kind.printJson(path);
    try {
        kind.host.describe(path, stdout);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

class InfoCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* info =
            app.add_subcommand("info", "describe the built-in engine or a plug-in binary");
        // Collects stray positional arguments so that run can refuse them with its own message;
        // the empty group keeps the option out of the help.
        info->add_option("extra", extra_)->group("");
        // The index ties each option to its path: pluginPaths_[k] belongs to kPluginKinds[k], here
        // and in run.
        for (size_t k = 0; k < std::size(kPluginKinds); ++k)
            info->add_option(kPluginKinds[k].host.option, pluginPaths_[k], "this plug-in")
                ->type_name("PATH");
        info->add_option("--lv2", lv2_, "an LV2 bundle or URI")->type_name("BUNDLE|URI");
        info->add_flag("--json", json_, "names, ranges, defaults, texts, identity as JSON");
        return *info;
    }

    int run(CLI::App&) override {
        // Counts the options holding a non-empty value: --lv2 together with one plug-in path makes
        // 2 and is refused below.
        int formats = int(!lv2_.empty());
        for (const std::string& path : pluginPaths_)
            formats += int(!path.empty());
        if (formats > 1 || !extra_.empty()) {
            std::string kinds;
            for (const PluginKind& kind : kPluginKinds)
                kinds += std::string(kind.host.option) + " PATH, ";
            throw CommandError("info takes at most one of " + kinds + "or --lv2 BUNDLE|URI");
        }
        if (!lv2_.empty()) {
            (json_ ? printLv2Json : printLv2Info)(lv2_);
            return 0;
        }
        // At most one path is set by now, so the first one found is the only one.
        for (size_t k = 0; k < std::size(kPluginKinds); ++k)
            if (!pluginPaths_[k].empty()) {
                printPlugin(kPluginKinds[k], pluginPaths_[k], json_);
                return 0;
            }
        if (json_)
            printEngineJson();
        else
            printEngineInfo();
        return 0;
    }

private:
    // CLI11 writes to these members during the parse, so the command object must live at least
    // that long.
    std::vector<std::string> extra_;
    std::string pluginPaths_[std::size(kPluginKinds)];
    std::string lv2_;
    bool json_ = false;
};

} // namespace

std::unique_ptr<Command> makeInfoCommand() {
    return std::make_unique<InfoCommand>();
}

} // namespace sorvel::cli
