// Option values as the tool has always read them, each refused with a
// one-line CommandError that names the option and the text.
#pragma once

#include "tools/sorvel/render/render_request.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::cli {

// The whole numbers an option takes. Its help, its error and the manual page
// all say them the same way: "8000 to 768000".
struct WholeNumberRange {
    unsigned long long minimum;
    unsigned long long maximum;
    std::string text() const;
};

// Digits only, within `range`; refused with the range named.
unsigned long long parseUnsigned(const std::string& text, const char* option,
                                 WholeNumberRange range);
std::vector<uint32_t> parseNoiseStates(const std::string& text); // S1[,S2...], none 0
EngineProcessor parseEngineProcessor(const std::string& text);   // stereo32|stereo64|mono
Precision parsePrecision(const std::string& text);               // single|double
std::vector<NamedControlChange> parseSettings(const std::vector<std::string>& texts);

} // namespace sorvel::cli
