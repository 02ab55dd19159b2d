/*
 * Prints the built-in engine's identity and parameter table, either as aligned text or as a JSON
 * document. Both forms read the same product constants and kParameterTable and format a default's
 * display through one helper, so the two agree. printJson is the common way out for JSON, also
 * used by the plug-in printers.
 */
#include "tools/sorvel/info/info_json.h"

#include "product/identity.h"
#include "product/parameters.h"
#include "product/version.h"

#include <cstdio>
#include <string>

namespace sorvel::cli {
namespace {

// The VST display of a normalised value: six fraction digits.
std::string displayText(float value) {
    // snprintf cuts off what does not fit; a normalised value needs far less, such as "0.500000"
    // for 0.5.
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", double(value));
    return text;
}

} // namespace

void printJson(const nlohmann::ordered_json& document) {
    // A plug-in's name with bytes that are not UTF-8 is shown with
    // replacements, not refused.
    std::fputs(
        (document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n")
            .c_str(),
        stdout);
}

void printEngineInfo() {
    std::printf("name:       %s\n", product::kName);
    std::printf("vendor:     %s\n", product::kVendor);
    std::printf("version:    %s\n", product::kVersionText);
    std::printf("VST 2.4:    ID '%s', version %d, product \"%s\"\n", product::kVstUniqueIdCode,
                int(product::kVstVendorVersion), product::kVstProductString.c_str());
    std::printf("Audio Unit: %s %s %s, \"%s\"\n", product::kAuTypeCode, product::kAuSubtypeCode,
                product::kAuManufacturerCode, product::kAuDisplayName.c_str());
    std::printf("parameters: %d\n", int(kNumParameters));
    std::printf("  %5s  %-8s %8s %8s %8s  %s\n", "index", "name", "minimum", "maximum", "default",
                "display");
    // The printed index is the position in kParameterTable, which must hold at least
    // kNumParameters entries.
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const ParameterDescription& p = kParameterTable[i];
        // %g drops trailing zeros while the display column keeps six decimals: a default of 0.5
        // shows as 0.5 and then as 0.500000.
        std::printf("  %5d  %-8s %8g %8g %8g  %s\n", int(i), p.name, double(p.minimum),
                    double(p.maximum), double(p.defaultValue), displayText(p.defaultValue).c_str());
    }
}

// Carries more than the text form: each parameter's unit label, the description and the Audio Unit
// component version.
void printEngineJson() {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const ParameterDescription& p = kParameterTable[i];
        // Limits and default are stored as JSON numbers and the display as a string, so a reader
        // can calculate with the former and compare the latter.
        parameters.push_back({{"index", i},
                              {"name", p.name},
                              {"minimum", p.minimum},
                              {"maximum", p.maximum},
                              {"default", p.defaultValue},
                              {"label", p.unitLabel},
                              {"display", displayText(p.defaultValue)}});
    }
    // nlohmann makes an object of a braced list whose items are all pairs starting with a string,
    // which is how the nested "vst" and "audio_unit" groups arise. ordered_json keeps the keys in
    // the order written here.
    printJson({{"kind", "built-in engine"},
               {"name", product::kName},
               {"vendor", product::kVendor},
               {"version", product::kVersionText},
               {"description", product::kDescription},
               {"vst",
                {{"unique_id", product::kVstUniqueIdCode},
                 {"vendor_version", product::kVstVendorVersion},
                 {"product", product::kVstProductString.c_str()}}},
               {"audio_unit",
                {{"type", product::kAuTypeCode},
                 {"subtype", product::kAuSubtypeCode},
                 {"manufacturer", product::kAuManufacturerCode},
                 {"name", product::kAuDisplayName.c_str()},
                 {"version", product::kAuComponentVersion}}},
               {"parameters", parameters}});
}

} // namespace sorvel::cli
