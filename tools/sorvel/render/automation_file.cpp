/*
 * Turns automation JSON into timed control changes in two steps. parseAutomation checks the
 * entries one by one in file order and refuses the whole text at the first bad one; it keeps times
 * in seconds as they are, because it has no sample rate to convert them with. resolveAutomation
 * later opens the input for its rate, converts those times to frames and appends the changes to
 * the request's own timed ones.
 */
#include "tools/sorvel/render/automation_file.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/json_document.h"
#include "tools/sorvel/files/sound_file_open.h"
#include "tools/sorvel/files/whole_file.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <cmath>

namespace sorvel::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kAutomationFormatVersion = 1;

[[noreturn]] void malformed(const std::string& path, const std::string& place,
                            const std::string& why) {
    refuseAtPlace("automation", path, place, why);
}

} // namespace

std::vector<AutomationEvent> parseAutomation(const std::string& text, const std::string& path) {
    const Json document =
        parseJsonDocument(text, path, "automation", "sorvel_automation", kAutomationFormatVersion);
    const auto changes = document.find("changes");
    if (changes == document.end() || !changes->is_array())
        malformed(path, "\"changes\"", "expected a list of changes");
    std::vector<AutomationEvent> events;
    for (size_t i = 0; i < changes->size(); ++i) {
        const Json& entry = (*changes)[i];
        AutomationEvent event;
        event.place = "\"changes\"[" + std::to_string(i) + "]";
        if (!entry.is_object())
            malformed(path, event.place, "expected an object");
        // Unknown fields are refused, so a misspelled name is reported instead of silently
        // dropped.
        for (const auto& [key, value] : entry.items())
            if (key != "frame" && key != "seconds" && key != "control" && key != "value")
                malformed(path, event.place + ".\"" + key + "\"",
                          "not a change field (frame or seconds, control, value)");
        const auto frame = entry.find("frame");
        const auto seconds = entry.find("seconds");
        // The two tests are equal when both fields are missing and when both are there; either way
        // the entry is refused.
        if ((frame == entry.end()) == (seconds == entry.end()))
            malformed(path, event.place, "needs either \"frame\" or \"seconds\"");
        if (frame != entry.end()) {
            if (!frame->is_number_unsigned())
                malformed(path, event.place + ".\"frame\"", "expected a whole number of frames");
            // Checked while still unsigned; the cast below would turn a larger number negative.
            if (frame->get<uint64_t>() > uint64_t(INT64_MAX))
                malformed(path, event.place + ".\"frame\"",
                          "out of range (at most " + std::to_string(INT64_MAX) + ")");
            event.change.frame = int64_t(frame->get<uint64_t>());
        } else {
            // Anything but a number becomes -1 and so fails the same test as a negative time.
            const double value = seconds->is_number() ? seconds->get<double>() : -1.0;
            if (!(value >= 0.0) || !std::isfinite(value))
                malformed(path, event.place + ".\"seconds\"", "expected a time of 0 or more");
            event.seconds = value;
        }
        const auto control = entry.find("control");
        if (control == entry.end() || !control->is_string())
            malformed(path, event.place + ".\"control\"", "expected a control name");
        event.change.control = control->get<std::string>();
        const auto value = entry.find("value");
        if (value == entry.end() || !value->is_number())
            malformed(path, event.place + ".\"value\"", "expected a number");
        // Narrowed before the test, so 1e39, finite as a double but too large for a float, is
        // refused.
        const auto number = float(value->get<double>());
        if (!std::isfinite(number))
            malformed(path, event.place + ".\"value\"", "not a finite 32-bit value");
        event.change.value = number;
        events.push_back(event);
    }
    return events;
}

std::vector<AutomationEvent> readAutomation(const std::string& path) {
    const std::vector<uint8_t> bytes = readWholeFile(path);
    return parseAutomation(std::string(bytes.begin(), bytes.end()), path);
}

void resolveAutomation(RenderRequest& request) {
    if (request.automation.empty())
        return;
    SF_INFO info{};
    std::string failure;
    SNDFILE* file = openSoundFile(request.inputPath, SFM_READ, info, failure);
    // Only the sample rate in info is needed; from here on the pointer just tells whether the
    // input opened and must not be used to read.
    if (file != nullptr)
        sf_close(file);
    for (const AutomationEvent& event : request.automation) {
        NamedControlChange change = event.change;
        if (event.seconds >= 0.0) {
            if (file == nullptr)
                return; // the render reports the input
            // 0.5 s at 44100 Hz is frame 22050. A time too large for int64_t becomes INT64_MAX,
            // because casting such a double is undefined; 9.0e18 lies just under that limit.
            const double frame = std::nearbyint(event.seconds * double(info.samplerate));
            change.frame = frame < 9.0e18 ? int64_t(frame) : INT64_MAX;
        }
        request.timedSettings.push_back(change);
    }
    request.automation.clear();
}

} // namespace sorvel::cli
