#include "tools/hostcore/control_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sorvel::hostcore {
namespace {

[[noreturn]] void refuse(const char* option, const std::string& text, const char* why) {
    throw ControlArgumentError(std::string("bad value for ") + option + ": '" + text + "' (" + why +
                               ")");
}

// NAME=VALUE, reported as part of `whole` given to `option`.
NamedControlChange parseNameAndValue(const std::string& text, int64_t frame, const char* option,
                                     const std::string& whole, const char* form) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        refuse(option, whole, form);
    const std::string number = text.substr(equals + 1);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0' || errno == ERANGE)
        refuse(option, whole, "not a number");
    // NaN and infinity (also a value beyond single precision) would make every
    // sample NaN; finite values outside 0..1 are used as given.
    const auto control = static_cast<float>(value);
    if (!std::isfinite(control))
        refuse(option, whole, "not a finite 32-bit value");
    return {frame, text.substr(0, equals), control};
}

} // namespace

NamedControlChange parseSetArgument(const std::string& text) {
    return parseNameAndValue(text, 0, "--set", text, "expected NAME=VALUE");
}

NamedControlChange parseSetAtArgument(const std::string& text) {
    constexpr const char* kForm = "expected FRAME:NAME=VALUE";
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        refuse("--set-at", text, kForm);
    const std::string frameText = text.substr(0, colon);
    // Digits only: strtoull alone would take a sign or leading blanks.
    if (frameText.empty() || frameText[0] < '0' || frameText[0] > '9')
        refuse("--set-at", text, kForm);
    errno = 0;
    char* end = nullptr;
    const unsigned long long frame = std::strtoull(frameText.c_str(), &end, 10);
    if (*end != '\0')
        refuse("--set-at", text, kForm);
    if (errno == ERANGE || frame > uint64_t(INT64_MAX))
        refuse("--set-at", text, "FRAME out of range");
    return parseNameAndValue(text.substr(colon + 1), int64_t(frame), "--set-at", text, kForm);
}

} // namespace sorvel::hostcore
