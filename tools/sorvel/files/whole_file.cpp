/*
 * Moves a whole file between disk and memory, turning read failures into CommandError and leaving
 * the handling of output files to OutputFile.
 */
#include "tools/sorvel/files/whole_file.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sorvel::cli {

std::vector<uint8_t> readWholeFile(const std::string& path) {
    // On Linux fopen can open a folder for reading and only the read fails, so folders are caught
    // here first.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw CommandError("cannot read '" + path + "': it is a folder");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw CommandError("cannot read '" + path + "': " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error, and fclose may change errno, so the cause
    // is saved before closing.
    const int error = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    if (error != 0)
        throw CommandError("cannot read '" + path + "': " + std::strerror(error));
    return bytes;
}

void writeWholeFile(const std::string& path, const void* data, size_t size, bool force) {
    OutputFile file(path, force);
    file.open();
    file.write(data, size);
    // Comes last, so an exception from open or write leaves before the commit.
    file.commit();
}

} // namespace sorvel::cli
