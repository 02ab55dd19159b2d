// The tool's own JSON files (presets, automation): an object whose format
// key holds the format version. Mistakes are CommandErrors naming the file
// and the place.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace sorvel::cli {

// `kind` names the file in messages ("preset"); `formatKey` is the member
// that must hold `version`.
nlohmann::ordered_json parseJsonDocument(const std::string& text, const std::string& path,
                                         const char* kind, const char* formatKey, int version);

// "bad preset 'PATH': PLACE: WHY"; also for the places of binary files.
[[noreturn]] void refuseAtPlace(const char* kind, const std::string& path, const std::string& place,
                                const std::string& why);

} // namespace sorvel::cli
