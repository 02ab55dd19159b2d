// Small files the tool reads and writes whole: presets, tables, pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::cli {

// Throws CommandError naming the file.
std::vector<uint8_t> readWholeFile(const std::string& path);

// Writes beside PATH and renames into place, so a failure leaves no
// half-written file and an existing one untouched.
void writeWholeFile(const std::string& path, const void* data, size_t size);
inline void writeWholeFile(const std::string& path, const std::string& text) {
    writeWholeFile(path, text.data(), text.size());
}

} // namespace sorvel::cli
