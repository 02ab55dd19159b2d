// How the tool has always read its words, where CLI11 alone would differ.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {

// CLI11 takes "--block -3" for two options; the tool has always read the
// word after a value option as its value, whatever it looks like. `words`
// start with the subcommand's name.
std::vector<std::string> joinOptionValues(const CLI::App& app, std::vector<std::string> words);

// Unknown options and stray arguments are refused by name.
void refuseLeftovers(const CLI::App& command);

} // namespace sorvel::cli
