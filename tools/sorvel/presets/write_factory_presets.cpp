// Writes the factory presets as VST3 preset files, one NAME.vstpreset each,
// for the package to install where VST3 hosts look for a plug-in's presets.
// Usage: write_factory_presets FOLDER
#include "product/factory_presets.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/whole_file.h"
#include "tools/sorvel/presets/vst3_preset_file.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_factory_presets FOLDER\n");
        return 2;
    }
    try {
        for (const sorvel::product::FactoryPreset& factory : sorvel::product::kFactoryPresets) {
            const std::vector<uint8_t> bytes =
                sorvel::cli::presetVst3({factory.name, factory.controls});
            sorvel::cli::writeWholeFile(std::string(argv[1]) + "/" + factory.name + ".vstpreset",
                                        bytes.data(), bytes.size(), false);
        }
    } catch (const sorvel::cli::CommandError& error) {
        std::fprintf(stderr, "write_factory_presets: %s\n", error.what());
        return 1;
    }
    return 0;
}
