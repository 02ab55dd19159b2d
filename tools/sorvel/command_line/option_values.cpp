/*
 * Turns option texts into numbers, enum values and control changes, and throws CommandError for
 * text it cannot take. parseNoiseStates splits its list and hands each item to parseUnsigned;
 * parseSettings leaves each text to hostcore; the two enum parsers match exact words, case
 * included.
 */
#include "tools/sorvel/command_line/option_values.h"

#include "tools/hostcore/control_arguments.h"
#include "tools/sorvel/command_line/command_error.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace sorvel::cli {

std::string WholeNumberRange::text() const {
    return std::to_string(minimum) + " to " + std::to_string(maximum);
}

unsigned long long parseUnsigned(const std::string& text, const char* option,
                                 WholeNumberRange range) {
    // Always throws, so the code after a call to it runs only for accepted text.
    const auto refuse = [&] {
        throw CommandError(std::string("bad value for ") + option + ": '" + text + "' (from " +
                           range.text() + ")");
    };
    // strtoull would skip leading blanks and take a sign, turning "-1" into a huge number; asking
    // for a digit first rules both out.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        refuse();
    // strtoull sets errno on overflow but never clears it, so an older error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < range.minimum || value > range.maximum)
        refuse();
    return value;
}

std::vector<uint32_t> parseNoiseStates(const std::string& text) {
    std::vector<uint32_t> states;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For the last item comma is npos, and substr cuts the oversized count at the end of the
        // text. "5,7" gives "5" and "7"; "5," gives an empty last item, which parseUnsigned
        // refuses.
        const std::string item = text.substr(start, comma - start);
        const auto state = uint32_t(parseUnsigned(item, "--noise", {0, UINT32_MAX}));
        if (state == 0)
            throw CommandError("bad value for --noise: 0 is the generator's fixed point");
        states.push_back(state);
        if (comma == std::string::npos)
            return states;
        start = comma + 1;
    }
}

EngineProcessor parseEngineProcessor(const std::string& text) {
    if (text == "stereo32")
        return EngineProcessor::Stereo32;
    if (text == "stereo64")
        return EngineProcessor::Stereo64;
    if (text == "mono")
        return EngineProcessor::Mono;
    throw CommandError("bad value for --engine: '" + text + "' (stereo32, stereo64 or mono)");
}

Precision parsePrecision(const std::string& text) {
    if (text == "single")
        return Precision::Single;
    if (text == "double")
        return Precision::Double;
    throw CommandError("bad value for --precision: '" + text + "' (single or double)");
}

std::vector<NamedControlChange> parseSettings(const std::vector<std::string>& texts) {
    std::vector<NamedControlChange> settings;
    for (const std::string& text : texts)
        settings.push_back(hostcore::parseSetArgument(text));
    return settings;
}

} // namespace sorvel::cli
