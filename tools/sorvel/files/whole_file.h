// Small files the tool reads and writes whole: presets, tables, pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::cli {

// Throws CommandError naming the file.
std::vector<uint8_t> readWholeFile(const std::string& path);

// Writes under the rules of every output (output_file.h): a failure leaves
// no half-written file and an existing one untouched; a read-only file is
// replaced only when `force`.
void writeWholeFile(const std::string& path, const void* data, size_t size, bool force);
inline void writeWholeFile(const std::string& path, const std::string& text, bool force) {
    writeWholeFile(path, text.data(), text.size(), force);
}

} // namespace sorvel::cli
