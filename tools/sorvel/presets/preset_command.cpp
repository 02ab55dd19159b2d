/*
 * Declares the preset subcommand with its save and show actions and runs the one that was parsed.
 * declare() binds options to the fields of the command object, parsing fills them, and run() reads
 * them, so the object must outlive the parse. Saving merges an optional source preset with single
 * settings before savePreset writes the result.
 */
#include "tools/sorvel/presets/preset_command.h"

#include "tools/sorvel/command_line/command_words.h"
#include "tools/sorvel/command_line/option_values.h"
#include "tools/sorvel/command_line/setting_options.h"
#include "tools/sorvel/presets/preset_file.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

class PresetCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* preset = app.add_subcommand("preset", "write or show preset files");
        // Exactly one action is demanded, which is what lets run() take front() of the parsed
        // subcommands.
        preset->require_subcommand(1);
        save_ = preset->add_subcommand(
            "save", "write a preset: .fxp, .vstpreset or NAME.lv2 for hosts, else JSON");
        save_->add_option("FILE", file_, "the preset to write")->required();
        addSettingOptions(*save_, set_, preset_);
        save_->add_option("--name", name_, "the program name")->type_name("TEXT");
        save_->add_flag("--force", force_, "replace a read-only FILE");
        CLI::App* show = preset->add_subcommand("show", "print a preset as JSON");
        // Shares file_ with save; only one of the two actions is parsed in a run.
        show->add_option("FILE", file_,
                         "a JSON, .fxp or .vstpreset preset, or an LV2 preset bundle")
            ->required();
        return *preset;
    }

    int run(CLI::App& parsed) override {
        CLI::App* action = parsed.get_subcommands().front();
        refuseLeftovers(*action);
        if (action != save_)
            return showPreset(file_);
        return save();
    }

private:
    int save() const {
        std::vector<NamedControlChange> settings;
        std::string name = name_;
        if (!preset_.empty()) {
            // Converting keeps the program name unless a new one is given.
            settings = readPreset(preset_);
            // readPreset returns control values only, so the name takes a second load. An empty
            // --name counts as none given.
            if (name.empty())
                name = loadPreset(preset_).name;
        }
        // A control given both ways is in the list twice, the preset's entry first.
        for (const NamedControlChange& setting : parseSettings(set_))
            settings.push_back(setting);
        savePreset(file_, settings, name, force_);
        return 0;
    }

    CLI::App* save_ = nullptr;
    std::string file_, preset_, name_;
    std::vector<std::string> set_;
    bool force_ = false;
};

} // namespace

std::unique_ptr<Command> makePresetCommand() {
    return std::make_unique<PresetCommand>();
}

} // namespace sorvel::cli
