#include "tools/sorvel/files/whole_file.h"

#include "tools/sorvel/command_line/command_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sorvel::cli {

std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw CommandError("cannot read '" + path + "': " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw CommandError("cannot read '" + path + "': " + std::strerror(EIO));
    return bytes;
}

void writeWholeFile(const std::string& path, const void* data, size_t size) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temporary = (slash == std::string::npos ? "./" : folder) + ".sorvel-XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        throw CommandError("cannot write '" + path + "': " + std::strerror(errno));
    const mode_t mask = umask(0); // mkstemp creates 0600; give the result the usual mode
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = write(descriptor, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int error = errno;
            close(descriptor);
            unlink(temporary.c_str());
            throw CommandError("cannot write '" + path + "': " + std::strerror(error));
        }
        done += size_t(wrote);
    }
    if (close(descriptor) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        throw CommandError("cannot write '" + path + "': " + std::strerror(error));
    }
}

} // namespace sorvel::cli
