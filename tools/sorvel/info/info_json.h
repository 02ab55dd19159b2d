// `sorvel info` for the built-in engine, as text and as JSON. The plug-in
// forms live with their back ends (backends.h).
#pragma once

#include <nlohmann/json.hpp>

namespace sorvel::cli {

void printEngineInfo();
void printEngineJson();

// Prints a JSON document on standard output, indented, with a final newline.
void printJson(const nlohmann::ordered_json& document);

} // namespace sorvel::cli
